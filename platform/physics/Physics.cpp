/*
 * Answers ray and sphere queries against the Bullet world and holds the global physics settings. A
 * query first syncs the world, then lets a callback filter twice: whole objects by their layer
 * group, then the single collider hit by layer and trigger state. The functions in the Physics
 * namespace forward to the current scene's world and give empty results when there is no engine.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

bool g_hitTriggers = true;
Vec3 g_gravity{0, -9.81f, 0};
LayerMatrix g_layers;
// Goes up only when the matrix really changes, so comparing two readings is enough to notice a new
// one.
uint32_t g_layersVersion = 0;
// Rays longer than this lose Bullet's float precision; nothing in a level is that far.
constexpr float kLongestRay = 10000.0f;

// UseGlobal reads the global switch at the time of the query, so changing the switch affects the
// next query at once.
bool seesTriggers(QueryTriggers t) {
  return t == QueryTriggers::Collide || (t == QueryTriggers::UseGlobal && g_hitTriggers);
}

bool accepts(const Collider* c, uint32_t mask, bool triggers) {
  return c && (mask & (1u << c->layer())) && (triggers || !c->isTrigger());
}

// An object's group holds the layers of all its shapes (synced before the query): one with none
// of the query's layers has no shape `accepts` would take, so its narrow phase is skipped.
bool mayAccept(const btBroadphaseProxy* proxy, uint32_t mask) {
  // An object with shapes on layers 1 and 3 has group 2 + 8 = 10: a mask of 8 lets it through, a
  // mask of 4 does not. The shape that is hit must still pass accepts.
  auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return object->getUserIndex() != kTagNone &&
         (uint32_t(proxy->m_collisionFilterGroup) & mask) != 0;
}

// Collects ray hits in one of two ways. For the nearest hit it shrinks m_closestHitFraction as it
// goes; for all hits it leaves the fraction at its start value, so no hit hides one behind it.
struct FilteredRay : btCollisionWorld::RayResultCallback {
  const PhysicsWorld& world;
  uint32_t mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;  // every hit (all) or none
  RaycastHit nearest;
  bool hitAny = false;
  FilteredRay(const PhysicsWorld& w, uint32_t m, bool t, bool a, btVector3 f, btVector3 e)
      : world(w), mask(m), triggers(t), all(a), from(f), to(e) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The query's own layer mask decides, not the collision matrix.
    return mayAccept(proxy, mask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 means that no
    // child was named.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.colliderOf(r.m_collisionObject, child);
    // Returning the fraction unchanged lets the ray pass through a refused collider and still
    // reach those behind it.
    if (!accepts(c, mask, triggers)) return m_closestHitFraction;
    if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // Bullet may report the normal in the object's own frame, which must then be rotated into
    // world space.
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.point = toVec(from.lerp(to, r.m_hitFraction));
    h.normal = normalizeSafe(toVec(n));
    // The fraction runs from 0 to 1 along the whole ray: 0.25 of a 10 m ray is 2.5 m.
    h.distance = float((to - from).length() * r.m_hitFraction);
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.node = &c->node();
    if (all) {
      hits.push_back(h);
    } else {
      // Bullet uses this fraction to skip whatever lies farther away than the best hit so far.
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      nearest = h;
      hitAny = true;
    }
    return m_closestHitFraction;
  }
};

// Gathers the colliders that touch the probe sphere, in the order Bullet reports them.
struct SphereOverlap : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld& world;
  const btCollisionObject* probe;
  uint32_t mask;
  bool triggers;
  std::vector<Collider*>& found;
  SphereOverlap(const PhysicsWorld& w, const btCollisionObject* p, uint32_t m, bool t,
                std::vector<Collider*>& out)
      : world(w), probe(p), mask(m), triggers(t), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return mayAccept(proxy, mask); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points that are near but still apart; a positive distance means there is
    // a gap.
    if (cp.getDistance() > 0) return 0;
    // The probe can come as either of the two objects, so the other object and its child index
    // must be taken from the same side.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = world.colliderOf(other, probeFirst ? i1 : i0);
    // One collider can yield several contact points but is listed once.
    if (accepts(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
};

}  // namespace

// --- world queries ------------------------------------------------------------------------------

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t mask,
                           QueryTriggers triggers) {
  // The layer groups and poses read by the callback must be current before the ray is cast.
  syncForQuery();
  // An infinite or NaN distance becomes the longest ray, and 25000 is cut to 10000.
  float len = std::isfinite(maxDistance) ? std::min(maxDistance, kLongestRay) : kLongestRay;
  // Written as a negation, as in the other queries. A zero or negative length returns early and
  // leaves hit untouched.
  if (!(len > 0)) return false;
  btVector3 from = toBt(ray.origin), to = toBt(ray.origin + normalizeSafe(ray.direction) * len);
  FilteredRay cb(*this, mask, seesTriggers(triggers), false, from, to);
  bullet().rayTest(from, to, cb);
  if (!cb.hitAny) return false;
  hit = cb.nearest;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, uint32_t mask,
                                                 QueryTriggers triggers) {
  syncForQuery();
  float len = std::isfinite(maxDistance) ? std::min(maxDistance, kLongestRay) : kLongestRay;
  if (!(len > 0)) return {};
  btVector3 from = toBt(ray.origin), to = toBt(ray.origin + normalizeSafe(ray.direction) * len);
  FilteredRay cb(*this, mask, seesTriggers(triggers), true, from, to);
  bullet().rayTest(from, to, cb);
  // Bullet reports hits in no useful order, so they are sorted nearest first; hits at equal
  // distance stay in the order found.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return cb.hits;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t mask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> found;
  overlapSphere(center, radius, mask, triggers, found);
  return found;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t mask,
                                 QueryTriggers triggers, std::vector<Collider*>& found) {
  // Cleared before any early return, so a caller reusing its vector never sees old results. The
  // vector keeps its storage.
  found.clear();
  syncForQuery();
  // Refuses NaN as well as negative radii.
  if (!(radius >= 0)) return;
  // A radius of zero is allowed and tests a tiny sphere instead of an empty shape.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe lives on the stack and is never added to the world; contactTest only needs it for
  // this call.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  SphereOverlap cb(*this, &probe, mask, seesTriggers(triggers), found);
  bullet().contactTest(&probe, cb);
}

// --- static forms
// ---------------------------------------------------------------------------------

namespace Physics {

// Looks the world up on every call, so the static functions follow a change of scene.
PhysicsWorld* currentWorld() {
  if (!Engine::exists()) return nullptr;
  return &engine().scene().system<PhysicsWorld>();
}

bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t mask, QueryTriggers t) {
  PhysicsWorld* w = currentWorld();
  return w && w->raycast(ray, hit, maxDistance, mask, t);
}

std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, uint32_t mask,
                                   QueryTriggers t) {
  PhysicsWorld* w = currentWorld();
  return w ? w->raycastAll(ray, maxDistance, mask, t) : std::vector<RaycastHit>{};
}

std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t mask,
                                     QueryTriggers t) {
  PhysicsWorld* w = currentWorld();
  return w ? w->overlapSphere(center, radius, mask, t) : std::vector<Collider*>{};
}

bool queriesHitTriggers() {
  return g_hitTriggers;
}
void setQueriesHitTriggers(bool on) {
  g_hitTriggers = on;
}
Vec3 gravity() {
  return g_gravity;
}
const LayerMatrix& layerCollisions() {
  return g_layers;
}
void setLayerCollisions(const LayerMatrix& m) {
  // Setting an equal matrix must not raise the version, or readers would see a change where there
  // is none.
  if (m == g_layers) return;
  g_layers = m;
  ++g_layersVersion;
}
uint32_t layerCollisionsVersion() {
  return g_layersVersion;
}
void setGravity(const Vec3& g) {
  // The value is kept even when there is no world to receive it, so gravity() still returns what
  // was set last.
  g_gravity = g;
  if (PhysicsWorld* w = currentWorld()) w->setGravity(g);
}

}  // namespace Physics
}  // namespace arc
