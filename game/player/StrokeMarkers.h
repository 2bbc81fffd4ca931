#pragma once
// Shows where a drawing-mode stroke will throw: a numbered ring over every marker the stroke
// has left, in throwing order, from the first sample until its shuriken leaves. A marker that
// will be passed over (the stroke's start when it began on open ground) is drawn faint. Only
// while the level runs: the cards that end it stay clear.
#include "platform/core/Component.h"

namespace arc {

class PlayerController;

class StrokeMarkers : public Behaviour {
  ARC_COMPONENT(StrokeMarkers)
  Color ringColor{1.0f, 0.82f, 0.2f, 0.95f};
  Color centreColor{0.9f, 0.2f, 0.15f, 0.9f};
  float size = 0.055f;  // ring diameter as a fraction of the screen width

  void reflect(Reflector& r) override;
  void onGUI() override;

 private:
  Ref<PlayerController> PC;
};

}  // namespace arc
