/*
 * Puts the axe's flight behaviour and the one that removes its mesh into the shared
 * ComponentRegistry.
 */
#include "game/enemies/AxesModule.h"

#include "game/enemies/AxeController.h"
#include "game/enemies/AxeDestroy.h"
#include "platform/core/Registry.h"

namespace arc {

void registerAxesComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<AxeController>();
  registry.add<AxeDestroy>();
}

}  // namespace arc
