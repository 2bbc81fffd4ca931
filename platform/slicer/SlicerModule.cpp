#include "platform/slicer/SlicerModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerSlicerComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
