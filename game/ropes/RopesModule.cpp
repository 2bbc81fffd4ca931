#include "game/ropes/RopesModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerRopesComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
