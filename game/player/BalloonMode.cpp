// Balloon mode's input handler: a tap spends one balloon from the budget and launches a balloon
// projectile from the player toward the tapped point; the budget refills over real time, so
// slow motion never slows it, and every change is shown on the HUD's balloon gauge.
#include <algorithm>

#include "game/Layers.h"
#include "game/audio/Sfx.h"
#include "game/flow/SceneController.h"
#include "game/player/BalloonShot.h"
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "game/ropes/Attacher.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace arc {

namespace {
// Ground, enemy body parts, kill parts, barrels, drones and building pieces.
constexpr uint32_t kTapMask = layers::layerMask(layers::kGround, layers::kBodyPart, layers::kProp,
                                                layers::kBarrel, layers::kDrone, layers::kBuilding);

// The projectile's flight takes the launcher's own motion into account through this field.
void handOverLauncherVelocity(Node& projectile, const Vec3& vel) {
  if (auto* attacher = projectile.getComponent<Attacher>()) attacher->vel = vel;
}
}  // namespace

void PlayerController::BalloonInput() {
  const Time& t = engine().time;
  if (balloonsLeft < maxBalloons) {
    baloonRecoveryTimer -= t.unscaledDeltaTime;
    if (baloonRecoveryTimer <= 0) {
      // One balloon per period of real time, so a long frame (a stall) regains them all.
      const int periods = baloonRecoverySpeed > 0
                              ? 1 + int(std::min(-baloonRecoveryTimer / baloonRecoverySpeed, 1e6f))
                              : maxBalloons;
      balloonsLeft = std::min(maxBalloons, balloonsLeft + periods);
      if (SC) SC->SetBalloonFill(balloonsLeft, maxBalloons);
      baloonRecoveryTimer = baloonRecoverySpeed;
    }
  }

  const Input& in = engine().input;
  // A press that a UI control took is not a tap on the world.
  if (!pressedThisFrame(in) || in.pointerOverUi || !readyToShoot || balloonsLeft < 1 || !balloon)
    return;
  const Vec3 p = ReturnClickedObject();
  const Vec3 at = node().position() + node().forward() * kMuzzleOffset;
  Node* projectile = scene()->instantiate(*balloon, at, kIdentity);
  if (p != at) projectile->lookAt(p);
  handOverLauncherVelocity(*projectile, followerRunning() ? follower->GetVel() : Vec3(0));
  sfx::play(Sfx::Whoosh);

  shotTime = shotDelay;
  --balloonsLeft;
  baloonRecoveryTimer = baloonRecoverySpeed;  // every launch restarts the refill wait
  if (SC) SC->SetBalloonFill(balloonsLeft, maxBalloons);
}

Vec3 PlayerController::ReturnClickedObject() {
  const Camera* camera = Camera::main();
  if (!camera) return node().position() + node().forward() * kMissDistance;
  const Ray ray = camera->screenPointToRay(engine().input.mousePosition());
  RaycastHit hit;
  if (scene()->system<PhysicsWorld>().raycast(ray, hit, Physics::kInfinity, kTapMask,
                                              QueryTriggers::Ignore))
    return hit.point;
  return ray.at(kMissDistance);
}

}  // namespace arc
