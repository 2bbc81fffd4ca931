/*
 * Shows or hides marked nodes according to their flag for the given mode.
 */
#include "game/flow/ModeOnly.h"

#include "game/player/ControlMode.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {

bool ModeOnly::shownIn(ControlMode mode) const {
  switch (mode) {
    case ControlMode::Trajectory:
      return trajectory;
    case ControlMode::Drawing:
      return drawing;
    case ControlMode::Balloon:
      return balloon;
  }
  return false;
}

// The search has to reach nodes hidden by an earlier call, or they could not return.
void showNodesFor(Scene& scene, ControlMode mode) {
  for (ModeOnly* marked : scene.findAll<ModeOnly>(true))
    marked->node().setActive(marked->shownIn(mode));
}

}  // namespace arc
