/*
 * Turns a standing building loose in one call: Release() fetches the shared physics material, then
 * makes the rigid bodies under this node dynamic and singles out the hit piece.
 */
#include "game/enemies/BuildController.h"

#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kSpinSpeed = 2;  // radians per second
constexpr float kShrink = 0.98f;

}  // namespace

void BuildController::Release(Node* hit) {
  Node* holder = scene()->findByName("MaterialHolder");
  Collider* source = holder ? holder->getComponent<Collider>() : nullptr;
  if (!source) return;
  const PhysicsMaterial material = source->material();
  std::vector<RigidBody*> bodies;
  node().getComponentsInChildren(bodies);
  for (RigidBody* body : bodies) {
    body->setKinematic(false);
    Node& piece = body->node();
    if (auto* collider = piece.getComponent<Collider>()) collider->setMaterial(material);
    // A null `hit`, or a node without a rigid body of its own, matches no piece: the building
    // still falls, but nothing is spun.
    if (&piece != hit) continue;
    body->setAngularVelocity(random().onUnitSphere() * kSpinSpeed);
    // The factor applies to the current scale, so a second call on the same piece would take it
    // from 0.98 to about 0.96.
    piece.setLocalScale(piece.localScale() * kShrink);
  }
}

}  // namespace arc
