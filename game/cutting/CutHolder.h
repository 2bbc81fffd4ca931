#pragma once
// The cut record of a sliceable prop or drone part: which shurikens have cut it already (a
// shuriken cuts an object once, and the pieces inherit the record) and the plane of the last
// immediate cut, which the piece handler reads to push the pieces apart.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;

class CutHolder : public Behaviour {
  ARC_COMPONENT(CutHolder)

  std::vector<Ref<Node>> previousCuts;
  // World plane n·x = d through the shuriken, normal along its blade normal.
  Plane lastCutPlane;

  void reflect(Reflector& r) override;
  // A cut piece must keep falling: a sleeping body would hang in the air.
  void start() override;

  bool cutBy(const Node* shuriken) const;
};

}  // namespace arc
