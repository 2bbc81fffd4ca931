/*
 * Rebuilds an enemy's body after one of its parts is sliced. ObjectSliced measures and re-centres
 * the pieces, then limbCut moves one of them into a free holder or trunkCut gives each half its
 * own, and new hull colliders come last. A trunk cut also rewrites the pivots of both halves and
 * of the other lethal part, so that later cuts of these go through limbCut. Kills pass through a
 * file-wide queue that KillsAfterBatch holds shut until the outermost guard ends.
 */
#include "game/cutting/KeshFixPivot.h"

#include <vector>

#include "game/cutting/PieceShaping.h"
#include "game/enemies/EnemyController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/slicer/MeshVolume.h"
#include "platform/slicer/SlicePending.h"

namespace arc {

namespace {
// What the trunk bone keeps after its whole mass has gone to the two halves; small, but above
// zero.
constexpr float kEmptyTrunkMass = 0.01f;

// A depth rather than a flag, so guards may nest: going from 2 to 1 releases nothing, going from 1
// to 0 runs the held kills.
int batchDepth = 0;
std::vector<Ref<EnemyController>> heldKills;

void killEnemy(EnemyController& enemy) {
  if (batchDepth > 0)
    heldKills.emplace_back(&enemy);
  else
    enemy.DestroyItself();
}

// The share of `mass` that a piece of volume `part` out of `total` carries.
float massShare(float mass, float part, float total) {
  // A mass of 10 with part 1 out of total 4 gives 2.5; a total of zero gives an even 5.
  return total > 0 ? mass * part / total : mass * 0.5f;
}

void disableFirstCollider(Node& node) {
  if (auto* c = node.getComponent<Collider>()) c->setEnabled(false);
}

// A tie counts as nearer to the first node, so the order of the arguments decides it.
bool nearerToFirst(const Node& x, const Node& first, const Node& second) {
  return distance(x.position(), first.position()) <= distance(x.position(), second.position());
}
}  // namespace

KeshFixPivot::KillsAfterBatch::KillsAfterBatch() {
  ++batchDepth;
}

KeshFixPivot::KillsAfterBatch::~KillsAfterBatch() {
  if (--batchDepth > 0) return;
  std::vector<Ref<EnemyController>> kills;
  // Emptying the shared list first means that a kill queued while the loop runs cannot change the
  // vector being walked.
  kills.swap(heldKills);
  for (const Ref<EnemyController>& enemy : kills)
    if (enemy) enemy->DestroyItself();
}

struct KeshFixPivot::Halves {
  Node* neg;
  Node* pos;
  float vN;
  float vP;
  float total() const { return vN + vP; }
};

void KeshFixPivot::reflect(Reflector& r) {
  r.field("limb", limb);
  r.field("body", body);
  r.field("bodyTop", bodyTop);
  r.field("head", head);
  r.field("rightLeg", rightLeg);
  r.field("leftLeg", leftLeg);
  r.field("arm", arm);
  r.field("secondaryBodyCut", secondaryBodyCut);
  r.field("killshot", killshot);
  r.field("secondaryBodyNeg", secondaryBodyNeg);
  r.field("secondaryBodyPos", secondaryBodyPos);
  r.field("attachedObjects", attachedObjects);
  r.field("secondaryAttachPoint", secondaryAttachPoint);
  r.field("otherBody", otherBody);
  r.field("toDelete", toDelete);
  r.field("posCompare", posCompare);
  r.field("parentCutter", parentCutter);
  r.field("spawnParticles", spawnParticles);
  r.field("effect", effect);
}

void KeshFixPivot::onSliced(Node& original, Node& negative, Node& positive) {
  ObjectSliced(original, negative, positive);
}

void KeshFixPivot::ObjectSliced(Node& original, Node& resultNeg, Node& resultPos) {
  // Both volumes and centres are taken before re-centring, since the centres are given relative to
  // the mesh's present origin.
  const VolumeInfo n = pieceVolume(resultNeg);
  const VolumeInfo p = pieceVolume(resultPos);
  Halves h{&resultNeg, &resultPos, n.volume, p.volume};
  recentrePiece(resultNeg, n.centre);
  recentrePiece(resultPos, p.centre);
  removeColliders(resultNeg);
  removeColliders(resultPos);
  // The pieces are finished here, so a later shuriken of this same batch may cut them again.
  SlicePending::release(resultNeg);
  SlicePending::release(resultPos);
  // These flags are read from this pivot, while trunkCut turns limb on in the pieces' own pivots,
  // so a trunk cut does not run limbCut in the same pass.
  if (limb) limbCut(original, h);
  if (body) trunkCut(original, h);
  // Added once the pieces are in place, after removeColliders has taken the old colliders and
  // freeBodiesUnder has run.
  addHullCollider(resultNeg);
  addHullCollider(resultPos);
  if (spawnParticles && effect && scene()) {
    const Vec3 mid = (resultNeg.position() + resultPos.position()) * 0.5f;
    scene()->instantiate(*effect, mid, kIdentity);
  }
}

void KeshFixPivot::limbCut(Node& original, Halves& h) {
  Node* bone = original.parent();
  Scene* s = original.scene();
  if (!bone || !s) return;
  Node* reference = posCompare ? posCompare.get() : bone;
  const float dN = distance(h.neg->position(), reference->position());
  const float dP = distance(h.pos->position(), reference->position());
  disableFirstCollider(*bone);
  Node* holder = makeHolder(*s, "cutOff", bone->position(), bone->rotation());
  // The piece nearer the reference stays on the bone: with dN 0.1 and dP 0.3 the positive piece is
  // cut off. On a tie the negative one stays.
  const bool cutPositive = dN <= dP;
  Node* moved = cutPositive ? h.pos : h.neg;
  Node* staying = cutPositive ? h.neg : h.pos;
  moved->setParent(holder, true);
  auto* holderBody = holder->getComponent<RigidBody>();
  if (auto* boneBody = bone->getComponent<RigidBody>()) {
    const float m = boneBody->mass();
    // The bone's mass is split, not copied: a bone of 8 with vN 3 and vP 1, positive piece cut
    // off, leaves 2 on the holder and 6 on the bone.
    holderBody->setMass(massShare(m, cutPositive ? h.vP : h.vN, h.total()));
    boneBody->setMass(massShare(m, cutPositive ? h.vN : h.vP, h.total()));
  }
  // Backwards: each move takes the child out of the list being walked.
  for (size_t i = bone->childCount(); i-- > 0;) {
    Node* child = bone->child(i);
    // The cut object itself is on its way out with the end of the frame.
    if (child == staying || child->destroyPending()) continue;
    // Bones lying closer to the severed piece go with it, and so does one at equal distance.
    if (!nearerToFirst(*child, *moved, *staying)) continue;
    child->setParent(holder, true);
    connectJoint(*child, holderBody);
  }
  freeBodiesUnder(*holder);
  // A part already carried off has a holder as its root, without the enemy's tag, so cutting it
  // again leaves the enemy's flags alone.
  Node* enemyRoot = bone->root();
  if (enemyRoot->compareTag("Enemy")) clearEnemyFlags(*enemyRoot, h);
  if (secondaryBodyCut) jointToTrunkHalf(original, *holder);
}

void KeshFixPivot::clearEnemyFlags(Node& enemyRoot, Halves& h) {
  auto* enemy = enemyRoot.getComponent<EnemyController>();
  if (!enemy) return;
  if (head) enemy->hasHead = false;
  if (rightLeg) enemy->hasRightLeg = false;
  if (leftLeg) enemy->hasLeftLeg = false;
  if (arm && !killshot) {
    enemy->Rebind();
    // The pieces were copied before this cut was told: clear theirs too, so that cutting the
    // part again does not rebind a second time.
    arm = false;
    for (Node* piece : {h.neg, h.pos})
      if (auto* pivot = piece->getComponent<KeshFixPivot>()) pivot->arm = false;
  }
}

void KeshFixPivot::jointToTrunkHalf(Node& original, Node& holder) {
  Node* cutRoot = original.root();
  Node* half = nullptr;
  RigidBody* halfBody = nullptr;
  // The positive half wins when both qualify.
  for (const Ref<Node>* candidate : {&secondaryBodyNeg, &secondaryBodyPos}) {
    // Skips the half that the cut part itself sits under: a part below secondaryBodyNeg is tied to
    // secondaryBodyPos.
    if (cutRoot == candidate->get()) continue;
    half = candidate->get();
    halfBody = half ? half->getComponent<RigidBody>() : nullptr;
  }
  // With no half found the joint is still added, but with no connected body, and the holder stays
  // a scene root.
  addHangingJoint(holder, halfBody);
  if (half) holder.setParent(half, true);
}

void KeshFixPivot::trunkCut(Node& original, Halves& h) {
  Scene* s = original.scene();
  if (!s) return;
  Node* trunkBone = original.parent();
  Node* enemyRoot = original.root();
  Node* g1 = makeHolder(*s, "cutOff1", h.neg->position(), h.neg->rotation());
  Node* g2 = makeHolder(*s, "cutOff2", h.pos->position(), h.pos->rotation());
  auto* body1 = g1->getComponent<RigidBody>();
  auto* body2 = g2->getComponent<RigidBody>();
  if (trunkBone) {
    disableFirstCollider(*trunkBone);
    if (auto* boneBody = trunkBone->getComponent<RigidBody>()) {
      const float m = boneBody->mass();
      // The halves take the bone's whole mass between them: a bone of 10 with volumes 6 and 4
      // gives 6 and 4.
      body1->setMass(massShare(m, h.vN, h.total()));
      body2->setMass(massShare(m, h.vP, h.total()));
      boneBody->setMass(kEmptyTrunkMass);
    }
  }
  h.neg->setParent(g1, true);
  h.pos->setParent(g2, true);
  for (const Ref<Node>& attached : attachedObjects) {
    Node* a = attached.get();
    if (!a || a == h.neg || a == h.pos || a->destroyPending()) continue;
    // Each attached bone follows the closer half, and its joint is tied to the same holder it is
    // parented to; the two must agree.
    const bool toNeg = nearerToFirst(*a, *h.neg, *h.pos);
    a->setParent(toNeg ? g1 : g2, true);
    connectJoint(*a, toNeg ? body1 : body2);
  }
  freeBodiesUnder(*g1);
  freeBodiesUnder(*g2);
  if (bodyTop && secondaryAttachPoint) {
    // The upper half is picked by its distance to the attach point, because the cut plane's
    // direction decides which piece is negative.
    Node* upper = nearerToFirst(*secondaryAttachPoint, *h.neg, *h.pos) ? g1 : g2;
    addHangingJoint(*upper, secondaryAttachPoint->getComponent<RigidBody>());
    if (toDelete) s->destroy(toDelete.get());
  }
  if (otherBody)
    if (auto* other = otherBody->getComponent<KeshFixPivot>()) {
      // The other lethal part now cuts as a limb and hangs from one of these holders, so its cut
      // does not split a trunk or kill the enemy a second time.
      other->limb = true;
      other->body = false;
      other->bodyTop = false;
      other->secondaryBodyCut = true;
      other->secondaryBodyNeg = g1;
      other->secondaryBodyPos = g2;
    }
  // From now on a trunk half is cut like a limb.
  for (Node* piece : {h.neg, h.pos})
    if (auto* pivot = piece->getComponent<KeshFixPivot>()) {
      pivot->body = false;
      pivot->limb = true;
    }
  // Comes last: outside a batch the enemy is destroyed at once, and by now the halves and their
  // attached bones have been moved out of its tree.
  if (enemyRoot->compareTag("Enemy"))
    if (auto* enemy = enemyRoot->getComponent<EnemyController>()) killEnemy(*enemy);
}

}  // namespace arc
