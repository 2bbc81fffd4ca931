/*
 * Looks up the rigid body that a rope pin on this node attaches to.
 */
#include "platform/rope/RopeCollider.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {

RigidBody* RopeCollider::body() const {
  return node().getComponentInParent<RigidBody>();
}

}  // namespace arc
