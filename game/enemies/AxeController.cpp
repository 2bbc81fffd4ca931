#include "game/enemies/AxeController.h"

#include <cmath>

#include "game/audio/Sfx.h"
#include "game/enemies/AxeDestroy.h"
#include "game/player/PlayerController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kKillDistance = 1.25f;  // from the player's centre
// The spin is timed for the flight up to this far short of the player's centre.
constexpr float kArrivalShortfall = 0.75f;
constexpr float kTurnRate = 3;       // homing: fraction of the turn per second
constexpr float kArrivalTurn = 35;   // degrees past whole turns on arrival
constexpr int kCandidateTurns = 20;  // whole turns tried: 0 to 19
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kBlastStrength = 8;
constexpr float kBlastRadius = 8;
constexpr float kBlastLift = 1.25f;

}  // namespace

void AxeController::reflect(Reflector& r) {
  r.field("thrown", thrown);
  r.field("movementSpeed", movementSpeed);
  r.field("rotationSpeed", rotationSpeed);
  r.field("mesh", mesh);
  r.field("PC", PC);
  r.field("RB", RB);
  r.op("CalculateRotationSpeed", this, &AxeController::CalculateRotationSpeed);
  r.op("Throw", this, &AxeController::Throw);
  r.op("Caught", this, &AxeController::Caught);
}

void AxeController::start() {
  findParts();
}

// Runs before the first frame, or earlier when the enemy lets go of the axe in the frame it
// was made (its own first-frame hook may not have run yet).
void AxeController::findParts() {
  if (partsFound_) return;
  partsFound_ = true;
  PC = scene()->findFirst<PlayerController>();
  mesh = node().find("axeMesh");
  RB = mesh ? mesh->getComponent<RigidBody>() : nullptr;
  if (RB) RB->setSleepThreshold(0);
}

void AxeController::update() {
  if (thrown) fly(time().deltaTime);
}

void AxeController::fly(float dt) {
  if (!PC) return;
  Node& self = node();
  const Vec3 target = PC->node().position();
  const Quat facing = lookRotation(target - self.position(), kUp);
  self.setRotation(nlerp(self.rotation(), facing, dt * kTurnRate));
  if (mesh) mesh->rotate(Vec3(rotationSpeed * dt, 0, 0));
  self.translateLocal(kForward * (movementSpeed * dt));
  // The player ignores this while walking or once dead, so a close axe keeps trying.
  if (distance(self.position(), PC->node().position()) < kKillDistance) PC->Die();
}

void AxeController::CalculateRotationSpeed() {
  findParts();
  if (!PC) return;
  const float preferred = rotationSpeed;
  const float d = distance(node().position(), PC->node().position());
  const float flightTime = (d - kArrivalShortfall) / movementSpeed;
  // A player already within reach (or an axe that never moves) has no flight to time.
  if (!std::isfinite(flightTime) || flightTime <= 0) return;
  float best = 100000;
  for (int i = 0; i < kCandidateTurns; ++i) {
    const float candidate = (float(i) * 360 + kArrivalTurn) / flightTime;
    if (std::fabs(candidate - preferred) < best) {
      rotationSpeed = candidate;
      best = std::fabs(candidate - preferred);
    }
  }
}

void AxeController::Throw() {
  findParts();
  if (mesh) {
    if (auto* collider = mesh->getComponent<MeshCollider>()) collider->setEnabled(true);
    if (auto* destroyer = mesh->getComponent<AxeDestroy>()) destroyer->activated = true;
  }
  if (RB) {
    RB->setKinematic(false);
    RB->setCollisionDetection(CollisionDetection::Continuous);
  }
}

void AxeController::Caught() {
  sfx::play(Sfx::AxeHit);
  findParts();
  if (mesh && mesh->isChildOf(&node())) mesh->setParent(nullptr, true);
  if (RB) {
    RB->setConstraints(kConstraintsNone);
    RB->setUseGravity(true);
    if (thrown) {
      RB->setVelocity(node().forward() * movementSpeed);
      // The spin in radians per second, reversed: the free body tumbles on as it flew.
      RB->setAngularVelocity(Vec3(rotationSpeed * -kDegreesToRadians, 0, 0));
    }
  }
  thrown = false;
  scene()->destroy(&node());
}

void AxeController::Explode(Vec3 pos) {
  thrown = false;
  Throw();
  Caught();
  if (!RB) return;
  RB->setKinematic(false);
  const float strength = kBlastStrength * random().range(0.75f, 1.25f);
  RB->addExplosionForce(strength, pos, kBlastRadius, kBlastLift, ForceMode::VelocityChange);
}

}  // namespace arc
