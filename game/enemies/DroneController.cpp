/*
 * Runs a drone from its dormant setup to its removal. start() finds its parts and switches the
 * node off; once woken, update() steers toward a stopped player in range and launches Shoot(),
 * which then fires on its own timing. Explode() calls Die() to cut the body loose and then
 * Killed() to report the kill and destroy the node. That order matters, because a body still
 * attached would go with the node.
 */
#include "game/enemies/DroneController.h"

#include "game/audio/Sfx.h"
#include "game/player/PlayerController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kEngageDistance = 16;  // the standing player must be nearer than this
constexpr float kDroneTurnRate = 3;    // fraction of the turn per second
constexpr float kFirstVolleyJitter = 0.5f;
constexpr float kMuzzleGap = 0.125f;  // seconds between the shots of one volley
constexpr float kDroneBlastStrength = 15;
constexpr float kDroneBlastRadius = 8;
constexpr float kDroneBlastLift = 1.25f;

}  // namespace

void DroneController::reflect(Reflector& r) {
  r.field("PC", PC);
  r.field("shootPoints", shootPoints);
  r.field("mesh", mesh);
  r.field("speed", speed);
  r.field("shotInterval", shotInterval);
  r.field("bullet", bullet);
  r.field("shooting", shooting);
  r.op("Die", this, &DroneController::Die);
  r.op("Killed", this, &DroneController::Killed);
}

void DroneController::start() {
  mesh = node().find("Mesh");
  // As a root node, the drone no longer moves or switches off with its former parent.
  node().setParent(nullptr, true);
  // This also undoes a wake that came before start() ran, which is why ActivateOnApproach wakes
  // such a target a second time.
  node().setActive(false);
  PC = scene()->findFirst<PlayerController>();
}

void DroneController::update() {
  if (!PC || !PC->stopped) return;
  Node& self = node();
  const Vec3 player = PC->node().position();
  if (distance(self.position(), player) >= kEngageDistance) return;
  if (!shooting) {
    // Not cleared again here, so one sequence serves the drone, and its volleys go on after the
    // player moves off or leaves range.
    shooting = true;
    startSequence(Shoot());
  }
  const float dt = time().deltaTime;
  self.setRotation(
      nlerp(self.rotation(), lookRotation(player - self.position(), kUp), dt * kDroneTurnRate));
  // The nose may pitch toward the player, but flight stays level. Normalizing again keeps full
  // speed: a forward of (0, -0.6, 0.8) becomes (0, 0, 1) rather than a slower (0, 0, 0.8).
  Vec3 level = self.forward();
  level.y = 0;
  self.translate(normalizeSafe(level) * (speed * dt));
}

Sequence DroneController::Shoot() {
  // With shotInterval 1 the first volley comes after 1 to 1.5 seconds, so drones that engage
  // together don't fire in step.
  co_await waitSeconds(shotInterval + random().range(0.0f, kFirstVolleyJitter));
  while (enabled()) {
    for (size_t i = 0; i < shootPoints.size(); ++i) {
      const Ref<Node>& muzzle = shootPoints[i];
      if (bullet && muzzle) {
        scene()->instantiate(*bullet, muzzle->position(), muzzle->rotation());
        sfx::play(Sfx::DroneShot, 0.7f);
      }
      // No gap follows the last muzzle: three muzzles fire at 0, 0.125 and 0.25 s, and the full
      // shotInterval is counted from that last shot.
      if (i + 1 < shootPoints.size()) co_await waitSeconds(kMuzzleGap);
    }
    co_await waitSeconds(shotInterval);
  }
}

void DroneController::Die() {
  if (!mesh) return;
  mesh->setParent(nullptr, true);
  if (auto* collider = mesh->getComponent<Collider>()) collider->setEnabled(true);
  if (auto* body = mesh->getComponent<RigidBody>()) body->setKinematic(false);
}

void DroneController::Killed() {
  // A balloon and a cut may both reach a drone in the same frame; it counts once.
  if (killed_) return;
  killed_ = true;
  if (PC) PC->KilledEnemy(&node());
  scene()->destroy(&node());
}

void DroneController::Explode(Vec3 pos) {
  Die();
  if (mesh)
    if (auto* body = mesh->getComponent<RigidBody>()) {
      // Gives 11.25 to 18.75, applied as a velocity change, so the body's mass doesn't matter.
      const float strength = kDroneBlastStrength * random().range(0.75f, 1.25f);
      body->addExplosionForce(strength, pos, kDroneBlastRadius, kDroneBlastLift,
                              ForceMode::VelocityChange);
    }
  Killed();
}

}  // namespace arc
