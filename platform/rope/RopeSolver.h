#pragma once
// The rope solver host: ropes under it (or anywhere in the scene, when it is the only host)
// simulate while the host's RopeFixedUpdater is enabled, in the physics world's fixed steps.
#include "platform/core/Component.h"

namespace arc {

class RopeSolver : public Component {
  ARC_COMPONENT(RopeSolver)
 public:
  int positionIterations = 8;
  void reflect(Reflector& r) override { r.field("positionIterations", positionIterations); }
  // True while its updater runs.
  bool simulating() const;
};

// The solver's fixed-step updater; disabled, the host's ropes hold still.
class RopeFixedUpdater : public Component {
  ARC_COMPONENT(RopeFixedUpdater)
};

}  // namespace arc
