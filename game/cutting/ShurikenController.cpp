#include "game/cutting/ShurikenController.h"

#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/TrailRenderer.h"

namespace arc {

namespace {
// The arc's half sine uses this exact float value of pi, as the aim preview does, so the
// shuriken flies along the very line the player saw.
constexpr float kStartScale = 0.25f;
constexpr float kFullScale = 0.6f;
constexpr float kShurikenShrinkFrom = 4;  // flight clock at which the shuriken starts to shrink
constexpr float kLifeEnd = 5;             // flight clock after which it goes back to the pool
constexpr float kTrailsOffDelay = 0.6f;
// Below this step (metres) the direction between two positions is rounding noise: a frozen
// shuriken keeps its facing and its last real arc step.
constexpr float kMinStep = 1e-4f;

bool isRealStep(const Vec3& step) {
  return dot(step, step) > kMinStep * kMinStep;
}
}  // namespace

void ShurikenController::reflect(Reflector& r) {
  r.field("enemies", enemies);
  r.field("enemyParts", enemyParts);
  r.field("positions", positions);
  r.field("directions", directions);
  r.field("speed", speed);
  r.field("rotationSpeed", rotationSpeed);
  r.field("thrown", thrown);
  r.field("xOffset", xOffset);
  r.field("yOffset", yOffset);
  r.field("dis", dis);
  r.field("arcLength", arcLength);
  r.field("maxOffset", maxOffset);
  r.field("angle", angle);
  r.field("currentAngle", currentAngle);
  r.field("vel", vel);
  r.field("pool", pool);
  r.field("PC", PC);
  r.field("timeOfFlight", timeOfFlight);
  r.field("passedTime", passedTime);
  r.field("offsetExtra", offsetExtra);
  r.field("kStart", kStart);
  r.field("targetScale", targetScale);
  r.field("startScale", startScale);
  r.field("mesh", mesh);
  r.field("speedK", speedK);
  r.field("flying", flying);
  r.field("trail1", trail1);
  r.field("trail2", trail2);
  r.op("Init", this, &ShurikenController::Init);
  r.op("ReturnToPool", this, &ShurikenController::ReturnToPool);
}

Node* ShurikenController::carrier() const {
  return node().parent();
}

void ShurikenController::clearAndShowTrail(Node* trail) {
  if (!trail) return;
  if (auto* renderer = trail->getComponent<TrailRenderer>()) renderer->clear();
  trail->setActive(true);
}

// How far the arc bends, as a share of half the largest bend, signed by the side it bends to.
float ShurikenController::bankFactor() const {
  const float bend = length(Vec3(xOffset, yOffset, 0));
  // A thrower that allows no bend at all gets the full bank toward the side of any bend.
  if (maxOffset <= 0) return bend > 0 ? sign(xOffset) : 0.0f;
  return clampf(2 * bend / maxOffset * sign(xOffset), -1, 1);
}

void ShurikenController::Init() {
  clearAndShowTrail(trail1.get());
  clearAndShowTrail(trail2.get());
  mesh = node().find("Mesh");
  timeOfFlight = 0;
  passedTime = 0;
  offsetExtra = Vec3(0);
  const bool trajectory = PC && PC->trajectoryControls;
  const bool drawing = PC && PC->drawingControls;
  if (trajectory) kStart = 0.33f;
  if (drawing) kStart = 1;
  targetScale = Vec3(kFullScale);
  startScale = Vec3(kStartScale);
  speedK = 1;
  flying = true;
  enemies.clear();
  enemyParts.clear();
  directions.clear();
  positions.clear();
  timeOfFlight = arcLength / speed;
  stepFrom_ = stepTo_ = node().position();
  // A sleeping body stops reporting trigger contacts; a shuriken must never sleep.
  if (auto* body = getComponent<RigidBody>()) body->setSleepThreshold(0);

  const float bank = bankFactor();
  if (trajectory) angle += 30 * bank;
  if (drawing) angle = clampf(angle + 15 * bank, -75, 75);

  node().setLocalScale(Vec3(kStartScale));
  startScale = node().localScale();

  // Running toward or away from the target both speed the throw up; sideways motion does not.
  const float along = std::fabs(dot(vel, node().forward()));
  speedK = (speed + 0.75f * along) / speed;
}

void ShurikenController::update() {
  if (!thrown) return;
  const float dt = engine().time.deltaTime;
  if (kStart < 1) kStart += dt * 4;
  passedTime += dt * kStart * speedK;
  updateScale();
  if (passedTime > kLifeEnd) {
    ReturnToPool();
    return;
  }
  if (flying) {
    MoveAlongTrajectory();
    spinBlade(dt);
  }
}

void ShurikenController::updateScale() {
  if (passedTime < kShurikenShrinkFrom)
    node().setLocalScale(lerp(startScale, targetScale, passedTime / timeOfFlight * 1.5f));
  else
    node().setLocalScale(lerp(targetScale, Vec3(0), passedTime - kShurikenShrinkFrom));
}

void ShurikenController::spinBlade(float dt) {
  if (!mesh) return;
  mesh->rotate(Vec3(0, -sign(xOffset) * rotationSpeed * dt * kStart, 0));
}

void ShurikenController::MoveAlongTrajectory() {
  const float a = passedTime / timeOfFlight;
  currentAngle = lerpAngle(currentAngle, angle, 1.5f * a);
  if (a < 1) {
    const float s = std::sin(kPi * a);
    const Vec3 onArc(s * xOffset, s * yOffset, a * dis);
    // With time stopped the clock stands still and the step is zero; keep the last real one so
    // the straight flight still knows its way when time runs again.
    const Vec3 step = onArc - node().localPosition();
    if (isRealStep(step)) offsetExtra = step;
    flyTo(onArc);
  } else {
    const float step = engine().time.deltaTime * speed * speedK;
    flyTo(node().localPosition() + normalizeSafe(offsetExtra) * step);
  }
}

void ShurikenController::flyTo(const Vec3& p) {
  Vec3 world = p;
  if (Node* c = carrier())
    world = c->position() + c->right() * p.x + c->up() * p.y + c->forward() * p.z;
  // Face the point about to be reached; when there is no real step (time stopped) keep the
  // current heading. Either way the roll is set afresh, never added to the last frame's.
  const Vec3 toward = world - node().position();
  node().setRotation(lookRotation(isRealStep(toward) ? toward : node().forward(), kUp));
  node().rotate(Vec3(0, 0, currentAngle));
  stepFrom_ = node().position();
  node().setLocalPosition(p);
  stepTo_ = node().position();
}

void ShurikenController::ReturnToPool() {
  thrown = false;
  Node* c = carrier();
  if (!c) return;
  // Appended last: the thrower takes the first child, so the pool is used in rotation.
  c->setParent(pool.get(), true);
  c->setActive(false);
  if (anchor_ && scene()) scene()->destroy(anchor_.get());
  anchor_ = nullptr;
}

Sequence ShurikenController::disableTrails() {
  co_await waitSeconds(kTrailsOffDelay);
  if (trail1) trail1->setActive(false);
  if (trail2) trail2->setActive(false);
}

}  // namespace arc
