/*
 * Adds the rope component types to the shared component registry in one call. RopeFixedUpdater has
 * no header of its own here; it comes in with RopeSolver.h.
 */
#include "platform/rope/RopeModule.h"

#include "platform/core/Registry.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeRenderer.h"
#include "platform/rope/RopeSection.h"
#include "platform/rope/RopeSolver.h"

namespace arc {

void registerRopeComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<Rope>();
  registry.add<RopeCollider>();
  registry.add<RopeSolver>();
  registry.add<RopeFixedUpdater>();
  registry.add<RopeRenderer>();
  registry.add<RopeSection>();
}

}  // namespace arc
