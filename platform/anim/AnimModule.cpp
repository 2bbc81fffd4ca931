#include "platform/anim/AnimModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerAnimComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
