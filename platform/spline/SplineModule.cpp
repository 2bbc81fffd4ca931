/*
 * Adds the BezierSpline component type to the shared component registry when called.
 */
#include "platform/spline/SplineModule.h"

#include "platform/core/Registry.h"
#include "platform/spline/BezierSpline.h"

namespace arc {

void registerSplineComponents() {
  ComponentRegistry::instance().add<BezierSpline>();
}

}  // namespace arc
