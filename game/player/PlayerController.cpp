/*
 * Runs the player frame by frame: update checks enemy contact and the end of the path, eases the
 * time scale and passes input to the control modes, then lateUpdate moves and turns the player.
 * Walking and standing hang on stopped and the follower's IsRunning, which ReachWaypoint sets and
 * MoveAndLook flips back once no enemy is in range. Code that wants slow motion sets timeTarget,
 * and easeTimeScale carries the engine's clock there. Init must run first, since it finds the
 * enemies, the path and the SceneController used later.
 */
#include "game/player/PlayerController.h"
#include "game/Layers.h"

#include <cmath>

#include "game/enemies/EnemyController.h"
#include "game/enemies/HelicopterController.h"
#include "game/flow/SceneController.h"
#include "game/player/SplineFollow.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/spline/BezierSpline.h"

namespace arc {

namespace {
constexpr float kBaseFixedStep = 0.016666668f;
constexpr float kStandingHeight = 1.5f;   // eye height above the ground probe's hit
constexpr float kGroundProbeLength = 10;  // metres below the player
constexpr uint32_t kGroundMask = layers::layerMask(layers::kGround, layers::kProbeGround);
constexpr float kContactDistance = 1.25f;
constexpr float kMaxWaypointTwist = 5;  // a rolled stretch of path is never a place to stand
}  // namespace

// The strings are the names that scene data and event bindings use, so renaming one cuts its
// bindings. The enemy lists, the drawing mode lists and SC are not listed, because they are filled
// at run time.
void PlayerController::reflect(Reflector& r) {
  r.field("line", line);
  r.field("shuriken", shuriken);
  r.field("previewShuriken", previewShuriken);
  r.field("hand", hand);
  r.field("startPos", startPos);
  r.field("curPos", curPos);
  r.field("targetPoint", targetPoint);
  r.field("targetObject", targetObject);
  r.field("shuriken_xOffset", shuriken_xOffset);
  r.field("shuriken_yOffset", shuriken_yOffset);
  r.field("shuriken_dis", shuriken_dis);
  r.field("shuriken_arcLength", shuriken_arcLength);
  r.field("shuriken_maxOffset", shuriken_maxOffset);
  r.field("shuriken_angle", shuriken_angle);
  r.field("shuriken_currentAngle", shuriken_currentAngle);
  r.field("closestEnemy", closestEnemy);
  r.field("targetlookPoint", targetlookPoint);
  r.field("hasTargetToLookAt", hasTargetToLookAt);
  r.field("follower", follower);
  r.field("timeTarget", timeTarget);
  r.field("stopped", stopped);
  r.field("timer", timer);
  r.field("heli", heli);
  r.field("rotSpeed", rotSpeed);
  r.field("shotDelay", shotDelay);
  r.field("shotTime", shotTime);
  r.field("readyToShoot", readyToShoot);
  r.field("aiming", aiming);
  r.field("poolHolder", poolHolder);
  r.field("dead", dead);
  r.field("trajectoryControls", trajectoryControls);
  r.field("drawingControls", drawingControls);
  r.field("balloonControls", balloonControls);
  r.field("drawingPreviousPos", drawingPreviousPos);
  r.field("drawingCurrentPos", drawingCurrentPos);
  r.field("disFromLastRaycast", disFromLastRaycast);
  r.field("screenK", screenK);
  r.field("trail", trail);
  r.field("trailHelper", trailHelper);
  r.field("raycastsSinceLastShot", raycastsSinceLastShot);
  r.field("ignoreFirst", ignoreFirst);
  r.field("shooting", shooting);
  r.field("showedTut", showedTut);
  r.field("tutOnScreen", tutOnScreen);
  r.field("targetY", targetY);
  r.field("hasTrapClose", hasTrapClose);
  r.field("hasAxeClose", hasAxeClose);
  r.field("balloon", balloon);
  r.field("waypointN", waypointN);
  r.field("maxBalloons", maxBalloons);
  r.field("balloonsLeft", balloonsLeft);
  r.field("baloonRecoverySpeed", baloonRecoverySpeed);
  r.field("baloonRecoveryTimer", baloonRecoveryTimer);
  r.op("Init", this, &PlayerController::Init);
  r.op("ReachWaypoint", this, &PlayerController::ReachWaypoint);
  r.op("Die", this, &PlayerController::Die);
  r.op("FindGround", this, &PlayerController::FindGround);
  r.op("FindTarget", this, &PlayerController::FindTarget);
  r.op("LookAtClosest", this, &PlayerController::LookAtClosest);
  r.op("CreatePool", this, &PlayerController::CreatePool);
  r.op("GetTargetPoint", this, &PlayerController::GetTargetPoint);
  r.op("GetTrajectoryValues", this, &PlayerController::GetTrajectoryValues);
  r.op("Shoot", this, &PlayerController::Shoot);
}

void PlayerController::start() {
  CreatePool();
}

void PlayerController::Init() {
  rotSpeed = 0.1f;
  timer = 0.25f;
  const Engine& e = engine();
  // A 1080x1920 portrait screen gives 1 and a 1920x1080 one about 0.32. DrawingInput divides
  // sideways movement by this, so a wide screen takes more samples per fraction of its width.
  screenK = (float(e.screenHeight) / float(std::max(1, e.screenWidth))) / 1.7777778f;
  startPos = Vec2(0, 0);
  allEnemies.clear();
  for (Node* n : scene()->findAllWithTag("Enemy"))
    allEnemies.emplace_back(n);
  startSequence(FindClosest());
  if (follower) {
    follower->Spline = scene()->findFirst<BezierSpline>();
    follower->Init();
  }
  auto* helicopter = scene()->findFirst<HelicopterController>();
  heli = helicopter ? &helicopter->node() : nullptr;
  SC = scene()->findFirst<SceneController>();
  balloonsLeft = maxBalloons;
}

bool PlayerController::followerRunning() const {
  return follower && follower->IsRunning;
}

void PlayerController::update() {
  const float dt = time().deltaTime;
  if (closestEnemy && SceneController::levelActive) {
    const EnemyController* enemy = closestEnemy->getComponent<EnemyController>();
    const float minDistance = (enemy && enemy->animal) ? enemy->minDis : kContactDistance;
    const Vec3 p = node().position();
    const Vec3 e = closestEnemy->position();
    // The enemy's height is replaced by the player's, so only the horizontal gap counts. An enemy
    // 1 m ahead and 1.5 m lower measures 1 m, not 1.8, and is within the 1.25 m contact range.
    if (distance(p, Vec3(e.x, p.y, e.z)) < minDistance) Die();
  }
  if (follower && follower->IsCompleted && SceneController::levelActive && SC)
    SC->EndLevelVictory();

  // Runs ahead of the early returns below, so the time scale keeps easing after the level has
  // ended or the player has died.
  easeTimeScale(dt);

  if (!SceneController::levelActive) return;
  if (follower) SceneController::progress = follower->GetProgress();
  if (dead) return;
  shotTime -= dt;
  readyToShoot = shotTime <= 0;
  if (trajectoryControls) TrajectoryInput();
  if (drawingControls) DrawingInput();
  if (balloonControls) BalloonInput();
  // The drawing mode's throws set timeTarget to 1 while aiming is still on. Skipping this call
  // until they finish leaves that target in place.
  if (!shooting) GetTimeTarget();
  tutorialHint();
}

void PlayerController::easeTimeScale(float dt) {
  Time& t = engine().time;
  const float ts = t.timeScale;
  const float tt = timeTarget;
  float next = ts;
  // Each branch aims 0.05 past the target, because a lerp toward the target itself would only
  // creep closer. With a target of 0, scale 1 and dt 0.016, the factor is 0.016 * 8 * 2.5 = 0.32
  // and the next scale is 0.664. The clamp below stops the overshoot at 0 and 1.
  if (tt < ts)
    next = lerp(ts, tt - 0.05f, dt * 8 * (tt <= 0.1f ? 2.5f : 1.0f));
  else if (tt > ts)
    next = lerp(ts, tt + 0.05f, dt * 5);
  t.timeScale = clampf(next, 0, 1);
  // The physics step shrinks with the time scale: at scale 0.5 it is half of the base step.
  t.fixedDeltaTime = t.timeScale * kBaseFixedStep;
}

void PlayerController::tutorialHint() {
  if (SceneController::level > 5 || showedTut || waypointN > 1 || !SC) return;
  // The hint is requested on every tick spent standing with enemies in range. It is hidden when
  // the walk resumes, and showedTut then keeps it from returning.
  if (stopped) {
    if (enemiesInRange.empty()) return;
    SC->ShowTut();
    tutOnScreen = true;
  } else if (tutOnScreen) {
    SC->HideTut();
    showedTut = true;
  }
}

void PlayerController::lateUpdate() {
  MoveAndLook();
}

void PlayerController::MoveAndLook() {
  const float dt = time().deltaTime;
  Node& self = node();
  if (SceneController::levelActive) {
    if (!stopped && followerRunning()) {
      self.setPosition(follower->node().position());
    } else {
      const Vec3 p = self.position();
      // Only the height moves, toward the targetY that FindGround stored. At dt 1/60 the factor is
      // 0.5, so the remaining gap halves each frame.
      self.setPosition(lerp(p, Vec3(p.x, targetY, p.z), dt * 30));
    }
  }

  if (hasTargetToLookAt) {
    if (SceneController::levelActive || dead) SmoothLook(targetlookPoint, 2);
  } else if (heli) {
    const Vec3 h = heli->position();
    const float y = self.position().y;
    // Looks at the midpoint of the two heights, but never above the player's own. With the
    // helicopter at 10 and the player at 1.5, the midpoint 5.75 is cut to 1.5 and the gaze stays
    // level.
    SmoothLook(Vec3(h.x, clampf((h.y + y) * 0.5f, 0, y), h.z), 2);
  }

  // The roll is written after SmoothLook, which sets the whole rotation and would overwrite it. It
  // is zero whenever the follower is not running.
  const float twist = followerRunning() ? follower->GetZTwist() : 0.0f;
  const Vec3 euler = self.localEulerAngles();
  self.setLocalRotation(fromEuler(euler.x, euler.y, twist));

  // The countdown only runs while the range is empty, and an enemy stepping in pauses it here
  // without a reset. Init makes the first wait 0.25, and each restart sets the next to 1.6. A
  // completed path is never restarted.
  if (enemiesInRange.empty() && follower && !follower->IsCompleted && !follower->IsRunning &&
      SceneController::levelActive) {
    timer -= dt;
    if (timer <= 0) {
      stopped = false;
      follower->IsRunning = true;
      timer = 1.6f;
    }
  }
}

void PlayerController::SmoothLook(Vec3 lookPos, float k) {
  const float dt = time().deltaTime;
  // The ramp rises by one per second, so a turn starts gently after Init and reaches full speed
  // about 0.9 seconds later. With k at 2 and dt at 1/60, full speed closes about 7% of the gap per
  // frame.
  rotSpeed = clampf(rotSpeed + dt, 0, 1);
  Node& self = node();
  const Quat wanted = lookRotation(lookPos - self.position(), kUp);
  const Quat current = self.rotation();
  if (angleBetween(current, wanted) > 1.0f)
    self.setRotation(nlerp(current, wanted, 2 * k * rotSpeed * dt));
}

void PlayerController::ReachWaypoint() {
  waypointN += 1;
  if (!follower) return;
  // Without an enemy to face, or on a rolled stretch, the player walks on. Clearing IsRunning also
  // makes the player vulnerable, because Die does nothing while the follower runs.
  if (!enemiesInRange.empty() && closestEnemy &&
      std::fabs(follower->GetZTwist()) < kMaxWaypointTwist) {
    stopped = true;
    follower->IsRunning = false;
    FindGround();
  } else {
    stopped = false;
    follower->IsRunning = true;
  }
}

void PlayerController::FindGround() {
  RaycastHit hit;
  const Ray down{node().position(), -kUp};
  // A hit at height 2 gives a targetY of 3.5. A miss keeps the previous height.
  if (scene()->system<PhysicsWorld>().raycast(down, hit, kGroundProbeLength, kGroundMask,
                                              QueryTriggers::UseGlobal))
    targetY = hit.point.y + kStandingHeight;
}

void PlayerController::Die() {
  // Contact is checked every frame, so the dead flag keeps the loss from being reported twice.
  if (followerRunning() || dead) return;
  if (SC) SC->EndLevelLoss();
  // From here update returns before GetTimeTarget, so that call cannot replace this target and the
  // game eases to a standstill.
  timeTarget = 0;
  dead = true;
  // Kinematic bodies no longer answer to forces, so balloons in flight stop being driven by the
  // physics.
  for (Node* balloonNode : scene()->findAllWithTag("Balloon"))
    if (RigidBody* body = balloonNode->getComponent<RigidBody>()) body->setKinematic(true);
}

}  // namespace arc
