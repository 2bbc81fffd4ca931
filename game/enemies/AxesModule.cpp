#include "game/enemies/AxesModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerAxesComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
