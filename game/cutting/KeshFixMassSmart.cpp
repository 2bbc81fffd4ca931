/*
 * Finishes the two pieces of a cut prop or drone part, starting from the mass and centre of mass
 * that each takes from its volume. The designer's flags then choose up to three further stages,
 * run in a fixed order: fixPieces, freeDronePieces, pushApart. Later stages build on earlier ones,
 * since pushApart measures from the positions fixPieces leaves and overwrites the spin it gave.
 * The stages use the pieces' rigid bodies without checking, relying on the test at the top of
 * ObjectSliced.
 */
#include "game/cutting/KeshFixMassSmart.h"

#include "game/cutting/CutHolder.h"
#include "game/cutting/PieceShaping.h"
#include "game/enemies/DroneController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/slicer/MeshVolume.h"
#include "platform/slicer/SlicePending.h"

namespace arc {

namespace {
// Linear speed (times forceK) and spin of pieces pushed apart, per second.
constexpr float kPushMin = 2, kPushMax = 4;
constexpr float kSpinMin = 3, kSpinMax = 6;

// The axis is a random direction of unit length, so the length of the result is the spin rate,
// between lo and hi.
Vec3 randomSpin(float lo, float hi) {
  const Vec3 axis = random().onUnitSphere();
  return axis * random().range(lo, hi);
}
}  // namespace

void KeshFixMassSmart::reflect(Reflector& r) {
  r.field("fixPivot", fixPivot);
  r.field("addForce", addForce);
  r.field("changeLayer", changeLayer);
  r.field("torque", torque);
  r.field("newLayer", newLayer);
  r.field("drone", drone);
  r.field("spawnParticles", spawnParticles);
  r.field("forceK", forceK);
  r.field("effect", effect);
}

void KeshFixMassSmart::onSliced(Node& original, Node& negative, Node& positive) {
  ObjectSliced(original, negative, positive);
}

void KeshFixMassSmart::ObjectSliced(Node& original, Node& resultNeg, Node& resultPos) {
  auto* originalBody = original.getComponent<RigidBody>();
  auto* bodyN = resultNeg.getComponent<RigidBody>();
  auto* bodyP = resultPos.getComponent<RigidBody>();
  // Without a body on all three nodes every later stage is skipped too, including the drone's
  // kill.
  if (!originalBody || !bodyN || !bodyP) return;
  const VolumeInfo n = pieceVolume(resultNeg);
  const VolumeInfo p = pieceVolume(resultPos);
  const float m = originalBody->mass();
  const float total = n.volume + p.volume;
  // A mass of 6 over volumes 1 and 2 gives 2 and 4. When both volumes are zero, each piece takes
  // half, here 3.
  bodyN->setMass(total > 0 ? m * n.volume / total : m * 0.5f);
  bodyP->setMass(total > 0 ? m * p.volume / total : m * 0.5f);
  const Vec3 scale = original.lossyScale();
  // The centres are measured in the mesh's own space, so the original's world scale is multiplied
  // in.
  bodyN->setCenterOfMass(n.centre * scale);
  bodyP->setCenterOfMass(p.centre * scale);
  if (fixPivot) fixPieces(resultNeg, resultPos, n.centre, p.centre);
  if (drone) freeDronePieces(original, resultNeg, resultPos);
  if (addForce) pushApart(resultNeg, resultPos);
}

void KeshFixMassSmart::fixPieces(Node& resultNeg, Node& resultPos, const Vec3& cN, const Vec3& cP) {
  Node* pieces[2] = {&resultNeg, &resultPos};
  const Vec3 centres[2] = {cN, cP};
  Vec3 offsets[2];
  for (int i = 0; i < 2; ++i) {
    auto* body = pieces[i]->getComponent<RigidBody>();
    // Must be read before the centre of mass is reset to zero below, or the distance the piece has
    // to move is lost.
    offsets[i] = body->worldCenterOfMass() - pieces[i]->position();
    recentreMesh(*pieces[i], centres[i]);
    body->setCenterOfMass(Vec3(0));
  }
  if (changeLayer)
    for (Node* piece : pieces)
      piece->setLayer(newLayer);
  if (torque || changeLayer)
    for (Node* piece : pieces)
      piece->getComponent<RigidBody>()->setAngularVelocity(randomSpin(forceK, 2 * forceK));
  const PhysicsMaterial* material = nullptr;
  // A local copy, so that the pointer passed to addHullCollider stays valid for both pieces.
  // Without a holder the pointer stays null and the hulls keep their default material.
  PhysicsMaterial held;
  if (Scene* s = scene())
    if (Node* holder = s->findByName("MaterialHolder"))
      if (auto* c = holder->getComponent<Collider>()) {
        held = c->material();
        material = &held;
      }
  for (int i = 0; i < 2; ++i) {
    removeColliders(*pieces[i]);
    addHullCollider(*pieces[i], material);
    pieces[i]->translate(offsets[i]);
    // Released last, when the piece has its new mesh origin, collider and place.
    SlicePending::release(*pieces[i]);
  }
}

void KeshFixMassSmart::freeDronePieces(Node& original, Node& resultNeg, Node& resultPos) {
  for (Node* piece : {&resultNeg, &resultPos}) {
    piece->getComponent<RigidBody>()->setKinematic(false);
    // The pieces leave the drone's tree, keeping their world pose, before Killed is called on the
    // parent.
    piece->setParent(nullptr, true);
  }
  if (Node* parent = original.parent())
    if (auto* drone = parent->getComponent<DroneController>()) drone->Killed();
}

void KeshFixMassSmart::pushApart(Node& resultNeg, Node& resultPos) {
  auto* holder = getComponent<CutHolder>();
  // The plane comes from the CutHolder beside this component; without one there is neither push
  // nor particle effect.
  if (!holder) return;
  const Plane& plane = holder->lastCutPlane;
  // Steps back along the normal by the signed distance: for a plane through the origin with normal
  // (0, 1, 0), the point (2, 3, 1) lands on (2, 0, 1).
  auto closestOnPlane = [&plane](const Vec3& x) {
    return x - plane.normal * plane.signedDistance(x);
  };
  const Vec3 qN = closestOnPlane(resultNeg.position());
  const Vec3 qP = closestOnPlane(resultPos.position());
  for (auto [piece, q] : {std::pair{&resultNeg, qN}, std::pair{&resultPos, qP}}) {
    auto* body = piece->getComponent<RigidBody>();
    // The difference runs along the plane's normal, to the side the piece is on. It is zero for a
    // piece whose origin lies on the plane, which is why the safe form is used.
    const Vec3 away = normalizeSafe(piece->position() - q);
    body->setVelocity(away * random().range(kPushMin * forceK, kPushMax * forceK));
    body->setAngularVelocity(randomSpin(kSpinMin, kSpinMax));
  }
  if (spawnParticles && effect && scene())
    scene()->instantiate(*effect, (qN + qP) * 0.5f, kIdentity);
}

}  // namespace arc
