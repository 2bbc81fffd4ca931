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

bool usable(const Ref<Collider>& r) {
  Collider* c = r.get();
  return c && !c->destroyPending() && c->isActiveAndEnabled();
}

// Calls `fn` on the behaviours of the collider's node and, for a compound part, of its body's
// node, that have the hook; a snapshot, since handlers may add or remove components.
template <class Fn>
void forReceivers(Collider& self, Hook hook, Fn fn) {
  std::vector<Ref<Component>> receivers;
  auto collect = [&](Node& n) {
    for (auto& c : n.components())
      if (c->type().has(hook)) receivers.emplace_back(c.get());
  };
  collect(self.node());
  if (RigidBody* b = self.attachedRigidbody(); b && &b->node() != &self.node()) collect(b->node());
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c || c->destroyPending() || !c->node().activeInHierarchy()) continue;
    fn(*c);
  }
}

Vec3 pointVelocity(const RigidBody* b, const Vec3& point) {
  if (!b) return Vec3(0);
  return b->preStepVelocity() +
         glm::cross(b->preStepAngularVelocity(), point - b->worldCenterOfMass());
}

// All hits of a shape swept through the world, closest first per collider.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld& world;
  const Collider& self;
  std::unordered_map<Collider*, float>& hits;
  AllSweepHits(const PhysicsWorld& w, const Collider& s, std::unordered_map<Collider*, float>& h)
      : world(w), self(s), hits(h) {
    m_collisionFilterGroup = int(1u << s.layer());
    m_collisionFilterMask = int(Physics::layerCollisions().row(s.layer()));
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self.builtObject() && o->getUserIndex() != kTagNone;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.colliderOf(r.m_hitCollisionObject, child);
    if (!c || c == &self || !layersMeet(*c, self)) return m_closestHitFraction;
    RigidBody* mine = self.ownerBody();
    RigidBody* theirs = world.bodyOf(r.m_hitCollisionObject);
    if ((!mine && !theirs) || (mine && mine == theirs)) return m_closestHitFraction;
    auto it = hits.find(c);
    if (it == hits.end())
      hits.emplace(c, r.m_hitFraction);
    else
      it->second = std::min(it->second, float(r.m_hitFraction));
    return m_closestHitFraction;  // keep 1: every crossing counts, not just the first
  }
};

}  // namespace

void ContactTracker::forget(const Collider* c) {
  auto drop = [c](PairSet& set) {
    for (auto it = set.begin(); it != set.end();) {
      if (it->a == c || it->b == c)
        it = set.erase(it);
      else
        ++it;
    }
  };
  drop(triggerPairs_);
  drop(solidPairs_);
  triggerOrder_.erase(std::remove_if(triggerOrder_.begin(), triggerOrder_.end(),
                                     [c](const PairKey& k) { return k.a == c || k.b == c; }),
                      triggerOrder_.end());
}

void ContactTracker::gatherManifolds(PairSet& triggers, std::vector<PairKey>& triggerOrder,
                                     PairSet& solids, std::vector<Event>& collisionEvents) {
  btCollisionDispatcher& d = *static_cast<btCollisionDispatcher*>(world_.bullet().getDispatcher());
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = world_.colliderOf(m->getBody0(), pt.m_index0);
      Collider* c1 = world_.colliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !layersMeet(*c0, *c1)) continue;
      PairKey key = keyOf(c0, c1);
      bool trigger = c0->isTrigger() || c1->isTrigger();
      PairSet& now = trigger ? triggers : solids;
      if (now.count(key)) continue;
      const PairSet& before = trigger ? triggerPairs_ : solidPairs_;
      // A new pair needs a real overlap; an old one lasts while Bullet keeps its contact.
      if (pt.getDistance() >= 0 && !before.count(key)) continue;
      now.insert(key);
      if (trigger) {
        triggerOrder.push_back(key);
        continue;
      }
      if (before.count(key)) continue;
      Event e{Kind::CollisionEnter, Ref<Collider>(c0), Ref<Collider>(c1), {}, {}};
      RigidBody* b0 = c0->attachedRigidbody();
      RigidBody* b1 = c1->attachedRigidbody();
      e.toA = Collision{c1, b1, &c1->node(), {}, Vec3(0)};
      e.toB = Collision{c0, b0, &c0->node(), {}, Vec3(0)};
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& q = m->getContactPoint(k);
        if (world_.colliderOf(m->getBody0(), q.m_index0) != c0 ||
            world_.colliderOf(m->getBody1(), q.m_index1) != c1)
          continue;
        Vec3 n = toVec(q.m_normalWorldOnB);  // from body1 toward body0
        Vec3 p = toVec(q.getPositionWorldOnB());
        e.toA.contacts.push_back({p, n, float(q.getDistance())});
        e.toB.contacts.push_back({toVec(q.getPositionWorldOnA()), -n, float(q.getDistance())});
      }
      Vec3 at = e.toA.contacts.empty() ? c0->node().position() : e.toA.contacts[0].point;
      e.toA.relativeVelocity = pointVelocity(b0, at) - pointVelocity(b1, at);
      e.toB.relativeVelocity = -e.toA.relativeVelocity;
      collisionEvents.push_back(std::move(e));
    }
  }
}

void ContactTracker::sweep(Collider& trigger, const Vec3& fromP, const Quat& fromR, const Vec3& toP,
                           const Quat& toR, std::unordered_map<Collider*, float>& hits) const {
  AllSweepHits cb(world_, trigger, hits);
  world_.bullet().convexSweepTest(trigger.builtShape(), toBt(fromP, fromR), toBt(toP, toR), cb,
                                  0.0f);
}

void ContactTracker::runSweptTriggers(PairSet& triggers, std::vector<PairKey>& triggerOrder,
                                      std::vector<Event>& out) {
  for (Collider* t : world_.colliders_) {
    if (!t->isTrigger() || !t->sweptTrigger || !t->builtShape() || !t->builtObject()) continue;
    Vec3 toP = t->shapePosition();
    Quat toR = t->shapeRotation();
    Vec3 fromP = t->hasPrevPose_ ? t->prevPosition_ : toP;
    Quat fromR = t->hasPrevPose_ ? t->prevRotation_ : toR;
    t->prevPosition_ = toP;
    t->prevRotation_ = toR;
    t->hasPrevPose_ = true;
    std::unordered_map<Collider*, float> entered, exited;
    bool moved = glm::length(toP - fromP) > 1e-6f || 1 - std::abs(glm::dot(toR, fromR)) > 1e-7f;
    if (moved) sweep(*t, fromP, fromR, toP, toR, entered);

    auto otherOf = [t](const PairKey& k) { return const_cast<Collider*>(k.a == t ? k.b : k.a); };
    std::vector<Crossing> crossings;
    std::vector<Collider*> inside, before;
    for (const PairKey& k : triggerOrder)
      if (k.a == t || k.b == t) inside.push_back(otherOf(k));
    for (const PairKey& k : triggerOrder_)
      if (k.a == t || k.b == t) before.push_back(otherOf(k));
    auto has = [](const std::vector<Collider*>& v, Collider* c) {
      return std::find(v.begin(), v.end(), c) != v.end();
    };
    bool needExits = false;
    for (auto& [c, f] : entered)
      if (!has(inside, c)) needExits = true;
    for (Collider* c : before)
      if (!has(inside, c)) needExits = true;
    if (moved && needExits) sweep(*t, toP, toR, fromP, fromR, exited);

    for (auto& [c, f] : entered)
      if (!has(before, c)) crossings.push_back({c, f, true});
    for (Collider* c : inside)
      if (!has(before, c) && !entered.count(c)) crossings.push_back({c, 1.0f, true});
    auto exitAt = [&](Collider* c, float fallback) {
      auto it = exited.find(c);
      return it == exited.end() ? fallback : 1.0f - it->second;
    };
    for (auto& [c, f] : entered)
      if (!has(inside, c) && !has(before, c))
        crossings.push_back({c, std::max(exitAt(c, f), f), false});
    for (Collider* c : before)
      if (!has(inside, c)) crossings.push_back({c, exitAt(c, 0.0f), false});
    // In the order the shape met them; an enter before a leave at the same moment.
    std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) {
      if (x.fraction != y.fraction) return x.fraction < y.fraction;
      return x.enter && !y.enter;
    });
    for (const Crossing& c : crossings)
      out.push_back({c.enter ? Kind::TriggerEnter : Kind::TriggerExit,
                     Ref<Collider>(t),
                     Ref<Collider>(c.other),
                     {},
                     {}});
    (void)triggers;
  }
}

void ContactTracker::afterStep() {
  PairSet triggers, solids;
  std::vector<PairKey> triggerOrder;
  std::vector<Event> collisions, events;
  gatherManifolds(triggers, triggerOrder, solids, collisions);

  auto isSwept = [](const PairKey& k) {
    return (k.a->isTrigger() && k.a->sweptTrigger) || (k.b->isTrigger() && k.b->sweptTrigger);
  };
  for (const PairKey& k : triggerOrder_)
    if (!triggers.count(k) && !isSwept(k))
      events.push_back({Kind::TriggerExit,
                        Ref<Collider>(const_cast<Collider*>(k.a)),
                        Ref<Collider>(const_cast<Collider*>(k.b)),
                        {},
                        {}});
  for (const PairKey& k : triggerOrder)
    if (!triggerPairs_.count(k) && !isSwept(k))
      events.push_back({Kind::TriggerEnter,
                        Ref<Collider>(const_cast<Collider*>(k.a)),
                        Ref<Collider>(const_cast<Collider*>(k.b)),
                        {},
                        {}});
  runSweptTriggers(triggers, triggerOrder, events);
  for (Event& e : collisions)
    events.push_back(std::move(e));

  triggerPairs_.swap(triggers);
  triggerOrder_.swap(triggerOrder);
  solidPairs_.swap(solids);
  deliver(events);
}

void ContactTracker::deliver(std::vector<Event>& events) {
  for (Event& e : events) {
    if (!usable(e.a) || !usable(e.b)) continue;
    switch (e.kind) {
      case Kind::TriggerEnter:
        forReceivers(*e.a, kHookTriggerEnter, [&](Component& c) {
          if (usable(e.b)) c.onTriggerEnter(*e.b);
        });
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
