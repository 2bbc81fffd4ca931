#pragma once
// Makes slow motion visible: while the player aims and time runs slow, a cool vignette closes
// in from the screen's edges, deeper the slower time runs.
#include "platform/core/Component.h"

namespace arc {

class PlayerController;

class SlowMotionTint : public Behaviour {
  ARC_COMPONENT(SlowMotionTint)
  Color color{0.16f, 0.42f, 0.85f, 0.65f};  // the edge colour at full strength
  float depth = 0.22f;                      // of the screen width, at full strength

  void reflect(Reflector& r) override;
  void onGUI() override;
  // 0 at normal speed, 1 at the aiming speed (0.25) or slower.
  static float strengthAt(float timeScale);

 private:
  Ref<PlayerController> PC;
};

}  // namespace arc
