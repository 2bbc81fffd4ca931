#pragma once
// A frame-time overlay along the top of the screen: smoothed milliseconds and frames per second,
// and under it where the frame's time goes, phase by phase (the engine's frame profile).
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FrameProfile.h"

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
  // "input 0.01 physics 0.31 contacts 0.02 ..." in smoothed milliseconds per phase.
  std::string phasesText() const;
  double phaseMs(FramePhase p) const { return phases_[size_t(p)]; }

 private:
  void formatText(std::string& out) const;
  void formatPhases(std::string& out) const;
  std::array<double, kFramePhaseCount> phases_{};
  std::string line_, phasesLine_;
};

}  // namespace arc
