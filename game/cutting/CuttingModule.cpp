#include "game/cutting/CuttingModule.h"

#include "game/cutting/ShurikenController.h"
#include "game/cutting/TrailRenderer_Local.h"
#include "platform/core/Registry.h"

namespace arc {

void registerCuttingComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<ShurikenController>();
  registry.add<TrailRenderer_Local>();
}

}  // namespace arc
