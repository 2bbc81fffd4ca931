/*
 * Fetches the component registry's instance and adds no types to it.
 */
#include "platform/sdk/SdkModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerSdkComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
