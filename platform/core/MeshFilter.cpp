/*
 * Adds MeshFilter to the shared ComponentRegistry when called, not at static initialisation.
 */
#include "platform/core/MeshFilter.h"

#include "platform/core/Registry.h"

namespace arc {

void registerCoreComponents() {
  ComponentRegistry::instance().add<MeshFilter>();
}

}  // namespace arc
