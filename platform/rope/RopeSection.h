#pragma once
// The profile a rope renderer sweeps along its rope: a closed outline around the rope's centre
// line, counter-clockwise, in units of the renderer's radius (x along the tube's side normal,
// y along its binormal). Shared by the ropes that reference it.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class RopeSection : public Component {
  ARC_COMPONENT(RopeSection)
 public:
  std::vector<Vec2> points;
  void reflect(Reflector& r) override { r.field("points", points); }

  // A regular polygon of `sides` corners on the unit circle, the first on +x.
  static std::vector<Vec2> circle(int sides);
};

}  // namespace arc
