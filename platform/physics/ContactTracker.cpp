/*
 * Compares the contacts Bullet holds after a step with those of the step before, and turns the
 * differences into enter and leave events for triggers and enter events for solid pairs.
 * afterStep() drives it: it drops pairs of removed colliders, gathers the current pairs, queues
 * events, makes the current pairs the previous ones and then delivers. Triggers marked as swept go
 * their own way, through shape sweeps that also find what was crossed between two steps. Handlers
 * run last, when the pair sets are already settled.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

// Shapes of one body share its group and mask; their own layers decide here.
bool layersMeet(const Collider& a, const Collider& b) {
  return Physics::layerCollisions().meets(a.layer(), b.layer());
}

// Handlers can disable or destroy colliders while events are still queued, so deliver() asks this
// again as it goes.
bool usable(const Ref<Collider>& r) {
  Collider* c = r.get();
  return c && !c->destroyPending() && c->isActiveAndEnabled();
}

// Linear velocity plus spin × offset from the centre of mass: a spin of (0, 0, 2) at offset (1, 0,
// 0) adds (0, 2, 0). No body counts as standing still.
Vec3 pointVelocity(const RigidBody* b, const Vec3& point) {
  if (!b) return Vec3(0);
  return b->preStepVelocity() +
         glm::cross(b->preStepAngularVelocity(), point - b->worldCenterOfMass());
}

// Pairs with a swept trigger on either side are left to runSweptTriggers(); the plain comparison
// in afterStep() skips them so they are not reported there as well.
bool swept(const PairKey& k) {
  return (k.a->isTrigger() && k.a->sweptTrigger) || (k.b->isTrigger() && k.b->sweptTrigger);
}

template <class V, class T>
bool holds(const V& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Every hit of a shape swept through the world, the earliest fraction per collider.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld& world;
  const Collider& self;
  std::vector<std::pair<Collider*, float>>& hits;
  AllSweepHits(const PhysicsWorld& w, const Collider& s,
               std::vector<std::pair<Collider*, float>>& h)
      : world(w), self(s), hits(h) {
    // The sweep filters like a collider of this layer: layer 3 gives group 8, and the mask is that
    // layer's row of the collision matrix.
    m_collisionFilterGroup = int(1u << s.layer());
    m_collisionFilterMask = int(Physics::layerCollisions().row(s.layer()));
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The trigger's own object lies on the path of its sweep and has to be left out, as do objects
    // that carry no tag.
    return o != self.builtObject() && o->getUserIndex() != kTagNone;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex; -1 stands for a shape
    // without parts.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.colliderOf(r.m_hitCollisionObject, child);
    if (!c || c == &self || !layersMeet(*c, self)) return m_closestHitFraction;
    RigidBody* mine = self.ownerBody();
    RigidBody* theirs = world.bodyOf(r.m_hitCollisionObject);
    // As in the broadphase filter, two colliders without a body do not meet, nor do two parts of
    // one body.
    if ((!mine && !theirs) || (mine && mine == theirs)) return m_closestHitFraction;
    // One collider can be hit more than once in a sweep, so the smallest fraction is kept, which
    // is the first touch.
    auto it = std::find_if(hits.begin(), hits.end(), [c](const auto& h) { return h.first == c; });
    if (it == hits.end())
      hits.emplace_back(c, float(r.m_hitFraction));
    else
      it->second = std::min(it->second, float(r.m_hitFraction));
    return m_closestHitFraction;  // keep 1: every crossing counts, not just the first
  }
};

}  // namespace

// Calls `fn` on the behaviours of the collider's node and, for a compound part, of its body's
// node, that have the hook; from a snapshot, since handlers may add or remove components.
template <class Fn>
void ContactTracker::forReceivers(Collider& self, uint32_t hook, Fn fn) {
  receivers_.clear();
  auto collect = [&](Node& n) {
    for (auto& c : n.components())
      if (c->type().hooks & hook) receivers_.emplace_back(c.get());
  };
  collect(self.node());
  // The node comparison keeps components from hearing the same event twice when the collider sits
  // on its body's own node.
  if (RigidBody* b = self.attachedRigidbody(); b && &b->node() != &self.node()) collect(b->node());
  // Handlers never deliver events themselves, so one kept list serves every event.
  for (const Ref<Component>& r : receivers_) {
    Component* c = r.get();
    // An earlier receiver may have removed this component or switched off its node since the list
    // was taken.
    if (!c || c->destroyPending() || !c->node().activeInHierarchy()) continue;
    fn(*c);
  }
}

// Colliders that left the world since the last step: their old pairs go before anything reads
// them, so a collider made later at the same address starts with no pairs.
void ContactTracker::dropForgotten() {
  if (forgotten_.empty()) return;
  // Sorting allows the binary searches below. They compare addresses and do not look into the
  // colliders, which may already be deleted.
  std::sort(forgotten_.begin(), forgotten_.end());
  auto gone = [this](const PairKey& k) {
    return std::binary_search(forgotten_.begin(), forgotten_.end(), k.a) ||
           std::binary_search(forgotten_.begin(), forgotten_.end(), k.b);
  };
  triggerPairs_.eraseIf(gone);
  solidPairs_.eraseIf(gone);
  forgotten_.clear();
}

void ContactTracker::gatherManifolds() {
  btCollisionDispatcher& d = *static_cast<btCollisionDispatcher*>(world_.bullet().getDispatcher());
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // The contact's index picks the part of a compound, so one manifold can yield several
      // collider pairs.
      Collider* c0 = world_.colliderOf(m->getBody0(), pt.m_index0);
      Collider* c1 = world_.colliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !layersMeet(*c0, *c1)) continue;
      const PairKey key = keyOf(c0, c1);
      const bool trigger = c0->isTrigger() || c1->isTrigger();
      PairSet& now = trigger ? triggersNow_ : solidsNow_;
      // The first contact that qualifies settles the pair; later contacts and manifolds of the
      // same pair add nothing.
      if (now.contains(key)) continue;
      const bool before = (trigger ? triggerPairs_ : solidPairs_).contains(key);
      // A new pair needs a real overlap; an old one lasts while Bullet keeps its contact.
      if (pt.getDistance() >= 0 && !before) continue;
      now.insert(key);
      if (!trigger && !before) addCollisionEvent(m, c0, c1);
    }
  }
}

ContactTracker::Event& ContactTracker::EventList::add(Kind kind, Collider* a, Collider* b) {
  // Slots beyond count are used again before the list grows. A reused slot still holds its old toA
  // and toB, so a collision event has to refill both, as addCollisionEvent() does.
  if (count == slots.size()) slots.emplace_back();
  Event& e = slots[count++];
  e.kind = kind;
  e.a.reset(a);
  e.b.reset(b);
  return e;
}

namespace {

void fillCollision(Collision& c, Collider* other, RigidBody* body) {
  c.collider = other;
  c.rigidbody = body;
  c.node = &other->node();
  c.contacts.clear();
  c.relativeVelocity = Vec3(0);
}

}  // namespace

void ContactTracker::addCollisionEvent(const void* manifold, Collider* c0, Collider* c1) {
  const auto* m = static_cast<const btPersistentManifold*>(manifold);
  // Each side is told about the other: toA describes c1 for the receivers of c0, and toB describes
  // c0 for those of c1.
  Event& e = collisions_.add(Kind::CollisionEnter, c0, c1);
  RigidBody* b0 = c0->attachedRigidbody();
  RigidBody* b1 = c1->attachedRigidbody();
  fillCollision(e.toA, c1, b1);
  fillCollision(e.toB, c0, b0);
  for (int k = 0; k < m->getNumContacts(); ++k) {
    const btManifoldPoint& q = m->getContactPoint(k);
    // The manifold may also hold contacts between other parts of the same two objects; those
    // belong to other pairs.
    if (world_.colliderOf(m->getBody0(), q.m_index0) != c0 ||
        world_.colliderOf(m->getBody1(), q.m_index1) != c1)
      continue;
    Vec3 n = toVec(q.m_normalWorldOnB);  // from body1 toward body0
    Vec3 p = toVec(q.getPositionWorldOnB());
    e.toA.contacts.push_back({p, n, float(q.getDistance())});
    // The second side gets the point on its partner's surface and the normal turned round, so both
    // normals point toward the receiver.
    e.toB.contacts.push_back({toVec(q.getPositionWorldOnA()), -n, float(q.getDistance())});
  }
  // The first contact point stands for the whole collision when velocities are compared.
  Vec3 at = e.toA.contacts.empty() ? c0->node().position() : e.toA.contacts[0].point;
  // Own velocity minus the other's: a body moving at (3, 0, 0) into static scenery gets (3, 0, 0),
  // and the scenery's side gets (-3, 0, 0).
  e.toA.relativeVelocity = pointVelocity(b0, at) - pointVelocity(b1, at);
  e.toB.relativeVelocity = -e.toA.relativeVelocity;
}

void ContactTracker::sweep(Collider& trigger, const Vec3& fromP, const Quat& fromR, const Vec3& toP,
                           const Quat& toR, SweepHits& hits) const {
  // Fractions run from 0 at the from pose to 1 at the to pose, so swapping the poses measures from
  // the other end.
  AllSweepHits cb(world_, trigger, hits);
  world_.bullet().convexSweepTest(trigger.builtShape(), toBt(fromP, fromR), toBt(toP, toR), cb,
                                  0.0f);
}

void ContactTracker::runSweptTriggers() {
  for (Collider* t : world_.colliders_) {
    if (!t->isTrigger() || !t->sweptTrigger || !t->builtShape() || !t->builtObject()) continue;
    Vec3 toP = t->shapePosition();
    Quat toR = t->shapeRotation();
    // On the first step there is no earlier pose. The path then has no length, and just the
    // current overlaps count.
    Vec3 fromP = t->hasPrevPose_ ? t->prevPosition_ : toP;
    Quat fromR = t->hasPrevPose_ ? t->prevRotation_ : toR;
    t->prevPosition_ = toP;
    t->prevRotation_ = toR;
    t->hasPrevPose_ = true;
    entered_.clear();
    exited_.clear();
    // The absolute value matters because q and -q are the same rotation. A trigger at rest skips
    // both sweeps.
    bool moved = glm::length(toP - fromP) > 1e-6f || 1 - std::abs(glm::dot(toR, fromR)) > 1e-7f;
    if (moved) sweep(*t, fromP, fromR, toP, toR, entered_);

    auto otherOf = [t](const PairKey& k) { return const_cast<Collider*>(k.other(t)); };
    inside_.clear();
    before_.clear();
    for (const PairKey& k : triggersNow_.inOrder())
      if (k.has(t)) inside_.push_back(otherOf(k));
    for (const PairKey& k : triggerPairs_.inOrder())
      if (k.has(t)) before_.push_back(otherOf(k));
    auto hitOf = [](const SweepHits& hits, Collider* c) -> const float* {
      for (const auto& h : hits)
        if (h.first == c) return &h.second;
      return nullptr;
    };
    // The backward sweep is needed only if something was left behind, either passed right through
    // in this step or held before and now gone.
    bool needExits = false;
    for (auto& [c, f] : entered_)
      if (!holds(inside_, c)) needExits = true;
    for (Collider* c : before_)
      if (!holds(inside_, c)) needExits = true;
    if (moved && needExits) sweep(*t, toP, toR, fromP, fromR, exited_);

    crossings_.clear();
    for (auto& [c, f] : entered_)
      if (!holds(before_, c)) crossings_.push_back({c, f, true});
    // An overlap the forward sweep did not report still gets its enter, placed at the end of the
    // step.
    for (Collider* c : inside_)
      if (!holds(before_, c) && !hitOf(entered_, c)) crossings_.push_back({c, 1.0f, true});
    // A hit on the way back marks where the shape left the collider: a backward fraction of 0.3
    // means a leave at 0.7 of the step.
    auto exitAt = [&](Collider* c, float fallback) {
      const float* f = hitOf(exited_, c);
      return f ? 1.0f - *f : fallback;
    };
    // Colliders passed through within one step get both events. The maximum keeps the leave from
    // preceding the enter: entered at 0.4 with a backward hit at 0.7 would give 0.3, so 0.4 is
    // used.
    for (auto& [c, f] : entered_)
      if (!holds(inside_, c) && !holds(before_, c))
        crossings_.push_back({c, std::max(exitAt(c, f), f), false});
    // With no backward hit to go by, a collider held before is taken as left at the start of the
    // step.
    for (Collider* c : before_)
      if (!holds(inside_, c)) crossings_.push_back({c, exitAt(c, 0.0f), false});
    // In the order the shape met them; an enter before a leave at the same moment, and
    // colliders met at the same moment in their order of creation.
    std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& x, const Crossing& y) {
      if (x.fraction != y.fraction) return x.fraction < y.fraction;
      if (x.enter != y.enter) return x.enter;
      return x.other->serial_ < y.other->serial_;
    });
    for (const Crossing& c : crossings_)
      events_.add(c.enter ? Kind::TriggerEnter : Kind::TriggerExit, t, c.other);
  }
}

void ContactTracker::afterStep() {
  dropForgotten();
  triggersNow_.clear();
  solidsNow_.clear();
  events_.clear();
  collisions_.clear();
  gatherManifolds();

  auto pairEvent = [this](Kind kind, const PairKey& k) {
    events_.add(kind, const_cast<Collider*>(k.a), const_cast<Collider*>(k.b));
  };
  // Plain triggers are settled by comparing sets: a pair held before and missing now is a leave,
  // the reverse an enter. Leaves are queued first, then enters, then swept crossings, then
  // collisions.
  for (const PairKey& k : triggerPairs_.inOrder())
    if (!triggersNow_.contains(k) && !swept(k)) pairEvent(Kind::TriggerExit, k);
  for (const PairKey& k : triggersNow_.inOrder())
    if (!triggerPairs_.contains(k) && !swept(k)) pairEvent(Kind::TriggerEnter, k);
  runSweptTriggers();
  // Swapped, not moved: both lists keep every slot's contact storage.
  for (Event& e : collisions_) {
    Event& slot = events_.add(e.kind, nullptr, nullptr);
    std::swap(slot, e);
  }

  // The swap has to wait until runSweptTriggers() has read the previous pairs, and it comes before
  // delivery so that handlers run with the sets already up to date.
  triggerPairs_.swap(triggersNow_);
  solidPairs_.swap(solidsNow_);
  deliver();
}

void ContactTracker::deliver() {
  for (Event& e : events_) {
    if (!usable(e.a) || !usable(e.b)) continue;
    switch (e.kind) {
      case Kind::TriggerEnter:
        // The other collider is tested again for each receiver, since the handler before it may
        // have disabled or destroyed that collider.
        forReceivers(*e.a, kHookTriggerEnter, [&](Component& c) {
          if (usable(e.b)) c.onTriggerEnter(*e.b);
        });
        // The first side's handlers have run by now, so both colliders are checked once more
        // before the second side hears of the event.
        if (usable(e.a) && usable(e.b))
          forReceivers(*e.b, kHookTriggerEnter, [&](Component& c) {
            if (usable(e.a)) c.onTriggerEnter(*e.a);
          });
        break;
      case Kind::TriggerExit:
        forReceivers(*e.a, kHookTriggerExit, [&](Component& c) {
          if (usable(e.b)) c.onTriggerExit(*e.b);
        });
        if (usable(e.a) && usable(e.b))
          forReceivers(*e.b, kHookTriggerExit, [&](Component& c) {
            if (usable(e.a)) c.onTriggerExit(*e.a);
          });
        break;
      case Kind::CollisionEnter:
        forReceivers(*e.a, kHookCollisionEnter, [&](Component& c) { c.onCollisionEnter(e.toA); });
        if (usable(e.a) && usable(e.b))
          forReceivers(*e.b, kHookCollisionEnter, [&](Component& c) { c.onCollisionEnter(e.toB); });
        break;
    }
  }
}

}  // namespace arc
