#include "game/cutting/Barrel.h"

#include "game/Layers.h"
#include "game/audio/Sfx.h"
#include "game/effects/ImpactEffects.h"
#include "game/enemies/AxeController.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/EnemyController.h"
#include "game/ropes/CreateRope.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace arc {

using namespace layers;

namespace {

constexpr float kFullLift = 1.8f;   // metres above the ground for the full target mass
constexpr float kImpactSpeed = 3;   // m/s of vertical speed that sets the barrel off
constexpr float kGroundProbe = 10;  // metres searched below the barrel
// The ground probe starts this far up inside the barrel: a ray that starts exactly on the
// surface the barrel stands on can pass through it and find the ground below instead.
constexpr float kProbeRaise = 0.25f;
constexpr float kReach = 7.5f;      // radius of the sphere the blast reaches
constexpr float kReachRaise = 1;    // that sphere's centre above the barrel
constexpr float kPushRadius = 8;    // falloff radius of every push
constexpr float kPushLift = 1.25f;  // pushes aim from this far below the barrel
constexpr float kPushJitterMin = 0.75f;
constexpr float kPushJitterMax = 1.25f;

constexpr uint32_t kStartGround = layerMask(kGround);
constexpr uint32_t kEffectGround = layerMask(kGround, kProp, kBuilding);
// What a falling barrel goes off against: ground, enemies, props, barrels, drones, buildings
// and traps; loose bodies and soft props do not set it off.
constexpr uint32_t kHardLayers =
    layerMask(kGround, kBodyPart, kProp, kWholeBody, kBarrel, kDrone, kBuilding, kTrapPart);
// Barrels are left out, so one blast never chains into the next barrel.
constexpr uint32_t kReachLayers = layerMask(kBodyPart, kProp, kWholeBody, kDrone, kLoose, kBuilding,
                                            kTrapPart, kSliceableProp, kBalloon, kAxe);

RigidBody* bodyOn(Node* n) {
  return n ? n->getComponent<RigidBody>() : nullptr;
}

// The body a collider moves: its own node's, else the one it is part of.
RigidBody* bodyOf(Collider& c) {
  if (RigidBody* own = bodyOn(&c.node())) return own;
  return c.attachedRigidbody();
}

void push(RigidBody* body, float strength, const Vec3& centre) {
  if (!body) return;
  const float f = random().range(kPushJitterMin, kPushJitterMax);
  body->addExplosionForce(strength * f, centre, kPushRadius, kPushLift, ForceMode::VelocityChange);
}

// Building pieces and trap parts come loose before they are thrown.
void freeAndPush(RigidBody* body, float strength, const Vec3& centre) {
  if (!body) return;
  body->setConstraints(kConstraintsNone);
  body->setKinematic(false);
  push(body, strength, centre);
}

bool probeDown(const Vec3& from, uint32_t layers, RaycastHit& hit) {
  const Ray down{from + kUp * kProbeRaise, -kUp};
  return Physics::raycast(down, hit, kGroundProbe + kProbeRaise, layers);
}

}  // namespace

void Barrel::reflect(Reflector& r) {
  r.field("expl", expl);
  r.field("exploded", exploded);
  r.field("yVel", yVel);
  r.field("RB", RB);
  r.field("groundY", groundY);
  r.field("targetMass", targetMass);
  r.field("startMass", startMass);
  r.field("k", k);
  r.op("Explode", this, &Barrel::Explode);
}

void Barrel::start() {
  node().setParent(nullptr, true);
  RB = getComponent<RigidBody>();
  if (RB) startMass = RB->mass();
  groundY = node().position().y;
  RaycastHit hit;
  if (probeDown(node().position(), kStartGround, hit)) groundY = hit.point.y;
}

void Barrel::update() {
  k = clamp01((node().position().y - groundY) / kFullLift);
  if (RB) RB->setMass(lerp(startMass, targetMass, k));
}

void Barrel::lateUpdate() {
  if (RB) yVel = RB->velocity().y;
}

void Barrel::onCollisionEnter(const Collision& collision) {
  const int layer = collision.collider ? collision.collider->layer()
                                       : (collision.node ? collision.node->layer() : -1);
  if (!inMask(kHardLayers, layer)) return;
  if (!exploded && std::abs(yVel) > kImpactSpeed) Explode();
}

void Barrel::Explode() {
  if (exploded) return;
  exploded = true;
  sfx::play(Sfx::Blast);
  const Vec3 centre = node().position();
  // Whatever the blast destroys goes at the end of the frame, so the list stays valid.
  for (Collider* c : Physics::overlapSphere(centre + kUp * kReachRaise, kReach, kReachLayers))
    if (c) blast(*c, centre);
  showEffect();
  ImpactEffects::blastAt(centre);
  scene()->destroy(&node());
}

void Barrel::blast(Collider& c, const Vec3& centre) {
  Node& n = c.node();
  const int layer = c.layer();
  const bool enemyRoot = n.root()->compareTag("Enemy");
  // Parts of a living enemy are left to its own blast; loose parts and corpses fly.
  if (layer == kBodyPart && !enemyRoot) {
    RigidBody* body = bodyOn(&n);
    push(body ? body : bodyOn(n.parent()), 10, centre);
  }
  if (layer == kProp) push(bodyOf(c), 12, centre);
  if (layer == kWholeBody && n.parent())
    if (auto* enemy = n.parent()->getComponent<EnemyController>()) enemy->Explode(centre);
  if (layer == kDrone) {
    if (!enemyRoot)
      push(bodyOf(c), 15, centre);
    else if (auto* drone = n.getComponent<DroneController>())
      drone->Explode(centre);
  }
  if (layer == kLoose) push(bodyOf(c), 12, centre);
  if (layer == kBuilding) freeAndPush(bodyOf(c), 10, centre);
  if (layer == kTrapPart) freeAndPush(bodyOf(c), 8, centre);
  if (layer == kSliceableProp) push(bodyOf(c), 10, centre);
  if (layer == kAxe && n.parent())
    if (auto* axe = n.parent()->getComponent<AxeController>()) axe->Explode(centre);
  if (layer == kBalloon && n.parent())
    if (auto* rope = n.parent()->getComponentInChildren<CreateRope>()) rope->DestroyMeOnBarrel();
}

void Barrel::showEffect() {
  const Vec3 at = node().position();
  float gy = at.y;
  RaycastHit hit;
  if (probeDown(at, kEffectGround, hit)) gy = hit.point.y;
  if (!expl) return;
  expl->setParent(nullptr, true);
  expl->setPositionAndRotation(Vec3(at.x, gy, at.z), kIdentity);
  expl->setActive(true);
}

}  // namespace arc
