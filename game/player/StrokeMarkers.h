#pragma once
// Shows where a drawing-mode stroke will throw: a numbered ring over every target the stroke
// has marked, numbered in the order the stroke reached them, from the first sample until its
// last shuriken leaves. An enemy takes up to three markers, one per body part, which sit close
// together on the screen: it gets one ring, with a badge ("x3") saying how many shurikens are
// still to fly at it. A target that will be passed over (the stroke's start when it began on
// open ground) is drawn faint. Only while the level runs: the cards that end it stay clear.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class PlayerController;

// One stroke marker as the rings see it: where it stands on the screen, what it belongs to
// (markers of one enemy share it; null for a marker that stands alone) and whether a shuriken
// will be thrown at it.
struct StrokeMarkerView {
  Vec2 at;
  const void* target = nullptr;
  bool thrown = true;
};

// One ring: at the middle of its markers, its number (1, 2, ... in stroke order of the first
// marker of each target), the shurikens still to fly at it, faint when none will.
struct StrokeMark {
  Vec2 at;
  int number = 0;
  int throws = 0;
  bool faint = false;
};

// Merges the markers of each target into one ring.
std::vector<StrokeMark> placeStrokeMarks(const std::vector<StrokeMarkerView>& markers);

class StrokeMarkers : public Behaviour {
  ARC_COMPONENT(StrokeMarkers)
  Color ringColor{1.0f, 0.82f, 0.2f, 0.95f};
  Color centreColor{0.9f, 0.2f, 0.15f, 0.9f};
  Color badgeColor{0.11f, 0.15f, 0.25f, 0.95f};
  float size = 0.055f;  // ring diameter as a fraction of the screen width

  void reflect(Reflector& r) override;
  void onGUI() override;
  // The rings of the stroke in progress, as they are painted.
  std::vector<StrokeMark> marks();

 private:
  std::vector<StrokeMarkerView> visibleMarkers() const;
  void paint(const StrokeMark& mark, float diameter) const;
  Ref<PlayerController> PC;
};

}  // namespace arc
