/*
 * Puts EnemyController, the one behaviour of this group, into the shared ComponentRegistry.
 */
#include "game/enemies/EnemiesModule.h"

#include "game/enemies/EnemyController.h"
#include "platform/core/Registry.h"

namespace arc {

void registerEnemiesComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<EnemyController>();
}

}  // namespace arc
