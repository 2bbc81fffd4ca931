#include "platform/rope/RopeModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerRopeComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
