#include "platform/render/RenderModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerRenderComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
