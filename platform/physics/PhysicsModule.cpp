/*
 * Adds the rigid body, the box, sphere, capsule and mesh colliders and the fixed, anchor and
 * character joints to the shared component registry, in one call that keeps no state of its own
 * and leaves creating components to others.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/core/Registry.h"
#include "platform/physics/AnchorJoint.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace arc {

void registerPhysicsComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<RigidBody>();
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<FixedJoint>();
  registry.add<AnchorJoint>();
  registry.add<CharacterJoint>();
}

}  // namespace arc
