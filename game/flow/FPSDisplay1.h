#pragma once
// A frame-time overlay along the top of the screen: smoothed milliseconds and frames per second.
#include <string>

#include "platform/core/Component.h"

namespace arc {

class FPSDisplay1 : public Behaviour {
  ARC_COMPONENT(FPSDisplay1)
  float deltaTime = 0;   // smoothed real frame time
  bool visible = false;  // F3 shows and hides it

  void reflect(Reflector& r) override { r.field("visible", visible); }
  void update() override;
  void onGUI() override;
  // "16.7 ms (60 fps)" for the current smoothed frame time.
  std::string text() const;
};

}  // namespace arc
