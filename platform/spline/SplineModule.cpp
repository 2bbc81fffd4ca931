#include "platform/spline/SplineModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerSplineComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
