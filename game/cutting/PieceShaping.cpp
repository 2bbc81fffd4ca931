/*
 * Small steps that the slice handlers combine to turn raw slicer output into physical objects.
 * Callers re-centre a piece, strip its old colliders and then add a hull, while makeHolder,
 * freeBodiesUnder and the joint helpers let severed parts move on their own. Nothing is kept
 * between calls; all state lives in the nodes passed in.
 */
#include "game/cutting/PieceShaping.h"

#include <memory>
#include <vector>

#include "game/cutting/DestroyIfFallen.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/slicer/Sliceable.h"

namespace arc {

namespace {
constexpr float kHolderAngularDrag = 0.25f;
}

Sliceable* firstSliceable(Node* node) {
  return node ? node->getComponentInChildren<Sliceable>() : nullptr;
}

void recentreMesh(Node& piece, const Vec3& centre) {
  auto* filter = piece.getComponent<MeshFilter>();
  if (!filter || !filter->mesh) return;
  // The slicer gave the piece a mesh of its own, so it can be moved in place.
  for (Vec3& p : filter->mesh->positions)
    p -= centre;
  // Tells the mesh that its positions were edited directly.
  filter->mesh->markChanged();
}

// With centre (0, 1, 0), a vertex at (0, 3, 0) becomes (0, 2, 0) and the node moves to where (0,
// 1, 0) was, so the vertex stays put in the world.
void recentrePiece(Node& piece, const Vec3& centre) {
  recentreMesh(piece, centre);
  // Through the full local transform, so that the mesh keeps its world place even when the
  // piece is rotated or scaled within its parent.
  piece.setPosition(piece.transformPoint(centre));
}

void removeColliders(Node& node) {
  std::vector<Collider*> colliders;
  node.getComponents(colliders);
  for (Collider* c : colliders) {
    // Destruction takes effect later, so disabling is what stops the old collider from acting at
    // once.
    c->setEnabled(false);
    if (Scene* s = node.scene()) s->destroy(c);
  }
}

void addHullCollider(Node& node, const PhysicsMaterial* material) {
  auto* hull = node.addComponent<MeshCollider>();
  // A null material leaves the new collider's default in place.
  if (material) hull->setMaterial(*material);
}

Node* makeHolder(Scene& scene, const std::string& name, const Vec3& position,
                 const Quat& rotation) {
  Node* holder = scene.createNode(name);
  holder->setPositionAndRotation(position, rotation);
  holder->addComponent<DestroyIfFallen>();
  holder->addComponent<RigidBody>()->setAngularDrag(kHolderAngularDrag);
  return holder;
}

void freeBodiesUnder(Node& node) {
  std::vector<RigidBody*> bodies;
  node.getComponentsInChildren(bodies, true);
  for (RigidBody* body : bodies) {
    body->setKinematic(false);
    std::vector<Collider*> colliders;
    // Only colliders on the same node as a body are changed; those on child nodes without a body
    // keep their trigger setting.
    body->node().getComponents(colliders);
    for (Collider* c : colliders)
      c->setTrigger(false);
  }
}

void connectJoint(Node& node, RigidBody* body) {
  // Retargets the existing joint instead of adding one, so a node without a joint is left as it
  // is.
  if (auto* joint = node.getComponent<Joint>()) joint->setConnectedBody(body);
}

// Adds a new joint on each call. connectTo may be null, as when jointToTrunkHalf finds no half.
CharacterJoint* addHangingJoint(Node& node, RigidBody* connectTo) {
  auto* joint = node.addComponent<CharacterJoint>();
  joint->swingAxis = Vec3(0, 0, 1);
  joint->highTwistLimit = 20;
  joint->swing1Limit = 10;
  joint->swing2Limit = 0;
  joint->setConnectedBody(connectTo);
  return joint;
}

}  // namespace arc
