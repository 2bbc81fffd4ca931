/*
 * Hands seven component types, the player controller among them, to the one shared
 * ComponentRegistry, each by its C++ type alone; another behaviour of this kind takes its own
 * include and add call here.
 */
#include "game/player/PlayerModule.h"

#include "game/player/BalloonController.h"
#include "game/player/BalloonNController.h"
#include "game/player/BalloonShot.h"
#include "game/player/PlayerController.h"
#include "game/player/SlowMotionTint.h"
#include "game/player/SplineFollow.h"
#include "game/player/StrokeMarkers.h"
#include "platform/core/Registry.h"

namespace arc {

void registerPlayerComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<PlayerController>();
  registry.add<SplineFollow>();
  registry.add<BalloonController>();
  registry.add<BalloonNController>();
  registry.add<BalloonShot>();
  registry.add<StrokeMarkers>();
  registry.add<SlowMotionTint>();
}

}  // namespace arc
