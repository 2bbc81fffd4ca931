#include "game/player/PlayerModule.h"

#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "platform/core/Registry.h"

namespace arc {

void registerPlayerComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<PlayerController>();
  registry.add<SplineFollow>();
}

}  // namespace arc
