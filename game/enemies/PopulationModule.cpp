#include "game/enemies/PopulationModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerPopulationComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
