#include "platform/ui/UiModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerUiComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
