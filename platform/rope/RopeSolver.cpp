/*
 * Reports a solver as running when it and a RopeFixedUpdater on the same node are both active.
 */
#include "platform/rope/RopeSolver.h"

#include "platform/core/Node.h"

namespace arc {

bool RopeSolver::simulating() const {
  auto* updater = node().getComponent<RopeFixedUpdater>();
  return isActiveAndEnabled() && updater && updater->isActiveAndEnabled();
}

}  // namespace arc
