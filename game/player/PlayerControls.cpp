// Trajectory mode's input handler, the shuriken pool and the throw that every mode shares, and
// the slow motion while aiming. The drawing and balloon handlers are their own features; until
// one is built, its hook leaves the player untouched.
#include "game/audio/Sfx.h"
#include "game/cutting/ShurikenController.h"
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"

namespace arc {

namespace {
constexpr int kPoolSize = 100;

bool pressedThisFrame(const Input& in) {
  return in.getMouseButtonDown(0) ||
         (in.touchCount() > 0 && in.getTouch(0).phase == TouchPhase::Began);
}
bool held(const Input& in) {
  return in.getMouseButton(0) || in.touchCount() > 0;
}
bool releasedThisFrame(const Input& in) {
  return in.getMouseButtonUp(0) ||
         (in.touchCount() > 0 && in.getTouch(0).phase == TouchPhase::Ended);
}
}  // namespace

void PlayerController::GetTimeTarget() {
  if (dead) return;
  float tt = 1;
  if (!allEnemies.empty() && aiming)
    tt = followerRunning() ? lerp(0.25f, 0.05f, length(follower->GetVel()) / 30) : 0.25f;
  timeTarget = tt;
}

void PlayerController::TrajectoryInput() {
  if (!line) return;
  const Input& in = engine().input;
  // A press that a UI control took is not an aim; nor is one during the cool-down.
  if (pressedThisFrame(in) && readyToShoot && !in.pointerOverUi) {
    line->node().setActive(true);
    startPos = curPos = in.mousePosition();
    GetTargetPoint();
    aiming = true;
  }
  if (held(in) && aiming) GetTrajectoryValues();
  if (releasedThisFrame(in) && aiming) {
    GetTrajectoryValues();
    // The preview may have cancelled the aim: an arc that leaves backwards throws nothing.
    if (aiming) {
      Shoot();
      endAim();
    }
  }
}

void PlayerController::endAim() {
  if (line) line->node().setActive(false);
  timeTarget = 1;
  startPos = Vec2(0, 0);
  aiming = false;
}

void PlayerController::CreatePool() {
  if (!shuriken || !poolHolder) return;
  const Vec3 at = poolHolder->position();
  const Quat facing = poolHolder->rotation();
  for (int i = 0; i < kPoolSize; ++i) {
    Node* carrier = scene()->instantiate(*shuriken, at, facing);
    carrier->setParent(poolHolder.get());
    carrier->setActive(false);
  }
}

void PlayerController::Shoot() {
  if (!poolHolder || poolHolder->childCount() == 0 || !line) return;
  Node* carrier = poolHolder->child(0);
  ShurikenController* s = carrier->getComponentInChildren<ShurikenController>(true);
  if (!s) return;  // not a carrier: leave it where it is

  const Node& lineNode = line->node();
  carrier->setPositionAndRotation(lineNode.position(), lineNode.rotation());
  carrier->setParent(nullptr);
  carrier->setActive(true);
  if (previewShuriken)
    s->node().setPositionAndRotation(previewShuriken->position(), previewShuriken->rotation());

  s->xOffset = shuriken_xOffset;
  s->yOffset = shuriken_yOffset;
  s->dis = shuriken_dis;
  s->arcLength = shuriken_arcLength;
  s->maxOffset = shuriken_maxOffset;
  s->angle = shuriken_angle;
  s->currentAngle = shuriken_currentAngle;
  s->thrown = true;
  s->pool = poolHolder;
  s->PC = this;
  s->vel = followerRunning() ? follower->GetVel() : Vec3(0);
  s->Init();
  sfx::play(Sfx::Throw);
  shotTime = shotDelay;
}

}  // namespace arc
