#pragma once
// A frame-time overlay along the top of the screen: smoothed milliseconds and frames per second.
#include <string>

#include "platform/core/Component.h"

namespace arc {

class FPSDisplay1 : public Behaviour {
  ARC_COMPONENT(FPSDisplay1)
  float deltaTime = 0;  // smoothed real frame time

  void update() override;
  void onGUI() override;
  // "16.7 ms (60 fps)" for the current smoothed frame time.
  std::string text() const;
};

}  // namespace arc
