/*
 * Switches a body part between two modes each frame, depending on its list of balloons. With no
 * balloons, or when it ignores them, follow() makes the body kinematic and eases it toward the
 * bone; otherwise goPhysical() hands it to physics. AddObject and RemoveObject keep the lists of
 * this part, its linked parts and the enemy controller in step, and the next update() acts on
 * them.
 */
#include "game/ropes/LimbLerpFollow.h"

#include <algorithm>

#include "game/enemies/EnemyController.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kFollowGain = 4;
// lerpK grows toward a little past 1 so that the clamp reaches full strength in finite time.
constexpr float kLerpKGoal = 1.1f;

void addOnce(std::vector<Ref<Node>>& list, Node* n) {
  if (std::find(list.begin(), list.end(), n) == list.end()) list.emplace_back(n);
}
// Also drops balloons that are already gone: they hold nothing any more.
void removeAll(std::vector<Ref<Node>>& list, Node* n) {
  std::erase_if(list, [n](const Ref<Node>& r) { return !r || r.get() == n; });
}

}  // namespace

void LimbLerpFollow::reflect(Reflector& r) {
  r.field("attachedBalloons", attachedBalloons);
  r.field("target", target);
  r.field("otherPart", otherPart);
  r.field("otherPart2", otherPart2);
  r.field("otherPart3", otherPart3);
  r.field("otherPart4", otherPart4);
  r.field("movementSpeed", movementSpeed);
  r.field("rotationSpeed", rotationSpeed);
  r.field("lerpK", lerpK);
  r.field("leftLeg", leftLeg);
  r.field("rightLeg", rightLeg);
  r.field("arm", arm);
  r.field("root", root);
  r.field("caresAboutBalloons", caresAboutBalloons);
  r.field("rb", rb);
  r.field("EC", EC);
  r.field("prPos", prPos);
  r.field("hasAxe", hasAxe);
}

// Visits direct links only, skipping unset ones; links of links are not followed.
template <class Fn>
void LimbLerpFollow::forLinked(Fn fn) {
  for (Ref<LimbLerpFollow>* link : {&otherPart, &otherPart2, &otherPart3, &otherPart4})
    if (*link) fn(**link);
}

void LimbLerpFollow::start() {
  rb = getComponent<RigidBody>();
  // The enemy may not have left its insertion slot yet: its root is the nearest controller up.
  EC = node().getComponentInParent<EnemyController>();
  // Gives goPhysical() a real previous position if a balloon arrives before the first update has
  // stored one.
  prPos = node().position();
  hasAxe = EC && EC->hasAxe;
  if (EC && EC->animal && rb) rb->setMass(rb->mass() * 2);
}

bool LimbLerpFollow::enemyAlive() const {
  return node().root()->compareTag("Enemy");
}

void LimbLerpFollow::update() {
  const float dt = time().deltaTime;
  if (target && enemyAlive()) {
    if (attachedBalloons.empty() || !caresAboutBalloons)
      follow(dt);
    else
      goPhysical(dt);
    // A part that is not the root keeps its bone's local position in both modes, so only its
    // rotation is left to physics.
    if (!root) node().setLocalPosition(target->localPosition());
  }
  prPos = node().position();
}

void LimbLerpFollow::follow(float dt) {
  if (rb && !rb->isKinematic()) rb->setKinematic(true);
  // From 0 the strength reaches 1 after about 2.4 s; one step of 0.02 s from 0 gives 0.022.
  lerpK = clamp01(lerp(lerpK, kLerpKGoal, dt));
  if (root)
    node().setLocalPosition(lerp(node().localPosition(), target->localPosition(),
                                 movementSpeed * kFollowGain * dt * lerpK));
  // At default speed, full strength and dt 0.02 the step is 8 * 4 * 0.02 = 0.64 of the remaining
  // turn.
  node().setLocalRotation(slerp(node().localRotation(), target->localRotation(),
                                rotationSpeed * kFollowGain * dt * lerpK));
}

void LimbLerpFollow::goPhysical(float dt) {
  // Once the body is physical this returns early, so the velocity is set only on the switch: 0.1 m
  // moved in 0.02 s becomes 5 m/s.
  if (!rb || !rb->isKinematic()) return;
  rb->setKinematic(false);
  // Keep the motion the part had while it followed its bone.
  if (dt > 0) rb->setVelocity((node().position() - prPos) / dt);
}

void LimbLerpFollow::AddObject(Node* tr) {
  if (!tr) return;
  addOnce(attachedBalloons, tr);
  forLinked([tr](LimbLerpFollow& part) { addOnce(part.attachedBalloons, tr); });
  if (EC) addOnce(EC->attachedBalloons, tr);
  if (!EC || !enemyAlive()) return;
  if (leftLeg) EC->hasLeftLeg = false;
  if (rightLeg) EC->hasRightLeg = false;
  if (arm && hasAxe) EC->ResetAxe();
}

void LimbLerpFollow::RemoveObject(Node* tr) {
  removeAll(attachedBalloons, tr);
  forLinked([tr](LimbLerpFollow& part) { removeAll(part.attachedBalloons, tr); });
  if (EC) removeAll(EC->attachedBalloons, tr);
  const bool alive = EC && enemyAlive();
  // A leg counts again only when its last balloon has gone.
  if (alive && attachedBalloons.empty()) {
    if (leftLeg) EC->hasLeftLeg = true;
    if (rightLeg) EC->hasRightLeg = true;
  }
  lerpK = 0;
  forLinked([](LimbLerpFollow& part) { part.lerpK = 0; });
  // hasAxe is what start() recorded, so an enemy that began without an axe does not gain one.
  if (alive && arm && hasAxe) EC->hasAxe = true;
}

}  // namespace arc
