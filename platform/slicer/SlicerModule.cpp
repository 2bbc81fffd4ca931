/*
 * Adds the slicer's two component types, the cuttable one and its pending mark, to the shared
 * component registry.
 */
#include "platform/slicer/SlicerModule.h"

#include "platform/core/Registry.h"
#include "platform/slicer/SlicePending.h"
#include "platform/slicer/Sliceable.h"

namespace arc {

void registerSlicerComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<Sliceable>();
  registry.add<SlicePending>();
}

}  // namespace arc
