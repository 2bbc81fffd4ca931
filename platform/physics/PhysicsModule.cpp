#include "platform/physics/PhysicsModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerPhysicsComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
