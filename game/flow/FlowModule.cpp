#include "game/flow/FlowModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerFlowComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
