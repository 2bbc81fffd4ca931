/*
 * Clones each effect prefab into a pool under this node at the start, then replays the copies in
 * rotation wherever a cut, an armour break or a blast happens. The static calls reach their
 * instance through `active`, which awake() sets and onDestroy() clears, and do nothing without
 * one. Cuts arrive through a Sliceable listener: onCut() finds a point on the cut face, plays the
 * effect there through cutAt() and, for a killing cut, spins both pieces.
 */
#include "game/effects/ImpactEffects.h"

#include "game/cutting/KeshFixPivot.h"
#include "game/effects/CameraFraming.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleBurst.h"
#include "platform/slicer/Sliceable.h"

namespace arc {

namespace {
Ref<ImpactEffects> active;

// The dynamic body that moves a piece: on the piece or on the holder it was put under.
RigidBody* bodyMoving(Node& piece) {
  for (Node* n = &piece; n; n = n->parent())
    if (auto* body = n->getComponent<RigidBody>(); body && !body->isKinematic()) return body;
  return nullptr;
}
}  // namespace

void ImpactEffects::reflect(Reflector& r) {
  r.field("cutEffect", cutEffect);
  r.field("armourEffect", armourEffect);
  r.field("blastEffect", blastEffect);
  r.field("poolSize", poolSize);
  r.field("killSpin", killSpin);
  r.field("blastShake", blastShake);
  r.field("blastShakeTime", blastShakeTime);
  r.field("cutShake", cutShake);
  r.field("cutShakeTime", cutShakeTime);
}

void ImpactEffects::awake() {
  active = Ref<ImpactEffects>(this);
  if (cutListenerId_ == 0)
    cutListenerId_ = Sliceable::addCutListener([this](const CutEvent& cut) {
      // onCut() is static and works on the current instance, so with two instances listening this
      // test keeps one cut from being played twice.
      if (current() == this) onCut(cut.worldPlane, cut.negative, cut.positive);
    });
}

void ImpactEffects::start() {
  fill(cut_, cutEffect);
  fill(armour_, armourEffect);
  fill(blast_, blastEffect);
}

void ImpactEffects::onDestroy() {
  // A newer instance may already have taken over in its own awake(), and must not be cleared by
  // the old one leaving.
  if (active.get() == this) active = {};
  Sliceable::removeCutListener(cutListenerId_);
  cutListenerId_ = 0;
}

ImpactEffects* ImpactEffects::current() {
  return active.get();
}

void ImpactEffects::fill(Pool& pool, const Ref<Node>& effect) {
  if (!effect || !scene()) return;
  // A pool size of zero or less still gives one copy, and 64 is the ceiling.
  int n = std::clamp(poolSize, 1, 64);
  for (int i = 0; i < n; ++i) {
    Node* copy = scene()->instantiate(*effect, &node());
    copy->setActive(true);
    std::vector<ParticleBurst*> found;
    copy->getComponentsInChildren(found, true);
    std::vector<Ref<ParticleBurst>> bursts;
    for (ParticleBurst* b : found) {
      b->playOnEnable = false;
      bursts.emplace_back(b);
    }
    pool.copies.emplace_back(copy);
    pool.bursts.push_back(std::move(bursts));
  }
}

void ImpactEffects::play(Pool& pool, const Vec3& point, const Quat& rotation) {
  if (pool.copies.empty()) return;
  // With 6 copies the calls use 0 to 5 and then 0 again, so a seventh effect moves the copy that
  // was placed first, finished or not.
  size_t i = pool.next++ % pool.copies.size();
  Node* copy = pool.copies[i].get();
  if (!copy) return;
  copy->setPositionAndRotation(point, rotation);
  for (const Ref<ParticleBurst>& b : pool.bursts[i])
    if (b) b->play();
}

void ImpactEffects::spin(Node& piece) {
  RigidBody* body = bodyMoving(piece);
  if (!body) return;
  // Added to the spin the body already has; the random direction has unit length, so the change is
  // exactly killSpin in size.
  body->setAngularVelocity(body->angularVelocity() + random_.onUnitSphere() * killSpin);
}

void ImpactEffects::cutAt(const Vec3& point, const Vec3& normal, bool lethal) {
  ImpactEffects* fx = current();
  if (!fx) return;
  fx->play(fx->cut_, point, fromToRotation(kUp, normalizeSafe(normal)));
  // A lethal cut doubles the amplitude, from 0.03 to 0.06 m by default, but not the duration.
  CameraFraming::shake(fx->cutShake * (lethal ? 2.0f : 1.0f), fx->cutShakeTime);
}

void ImpactEffects::armourBrokeAt(const Vec3& point) {
  if (ImpactEffects* fx = current()) fx->play(fx->armour_, point, kIdentity);
}

void ImpactEffects::blastAt(const Vec3& point) {
  ImpactEffects* fx = current();
  if (!fx) return;
  fx->play(fx->blast_, point, kIdentity);
  CameraFraming::shake(fx->blastShake, fx->blastShakeTime);
}

void ImpactEffects::onCut(const Plane& plane, Node& negative, Node& positive) {
  ImpactEffects* fx = current();
  if (!fx) return;
  // The point of the cut face nearest to the middle of the two pieces.
  Vec3 mid = (negative.position() + positive.position()) * 0.5f;
  // Drops `mid` onto the plane along its unit normal: for the plane y = 1 facing up and mid (0,
  // 1.5, 0), the signed distance is 0.5 and the point is (0, 1, 0).
  Vec3 point = mid - plane.normal * plane.signedDistance(mid);
  auto* pivot = negative.getComponent<KeshFixPivot>();
  // Just the negative piece is asked; if it has no KeshFixPivot, the cut counts as not lethal.
  bool lethal = pivot && pivot->killshot;
  cutAt(point, plane.normal, lethal);
  if (!lethal) return;
  fx->spin(negative);
  fx->spin(positive);
}

}  // namespace arc
