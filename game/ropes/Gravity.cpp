/*
 * Pushes down the rigid body that start() caches; being a force, it adds 50 m/s² to a 2 kg body.
 */
#include "game/ropes/Gravity.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {
const Vec3 kExtraPull{0, -100, 0};  // a plain force, newtons
}

void Gravity::reflect(Reflector& r) {
  r.field("rb", rb);
}

void Gravity::start() {
  rb = getComponent<RigidBody>();
}

void Gravity::fixedUpdate() {
  if (rb) rb->addForce(kExtraPull, ForceMode::Force);
}

}  // namespace arc
