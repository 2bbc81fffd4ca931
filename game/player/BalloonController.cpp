#include "game/player/BalloonController.h"

#include "game/player/BalloonNController.h"
#include "game/ropes/CreateRope.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"

namespace arc {

namespace {
constexpr float kBalloonGrowRate = 12;  // per second: about a quarter second to full size
constexpr float kLiftRate = 8;          // per second: the lift builds up over about half a second
constexpr float kCheckPeriod = 0.1f;    // scaled seconds between leave tests
constexpr float kTightTop = 25, kTightBottom = -5;
constexpr float kTop = 50, kBottom = -10;
constexpr float kBehindDistance = 50;  // horizontal, from the camera

// The first rope of the same assembly: on the balloon's parent or below it.
CreateRope* assemblyRope(Node& from) {
  if (auto* c = from.getComponent<CreateRope>()) return c;
  for (size_t i = 0; i < from.childCount(); ++i)
    if (CreateRope* c = assemblyRope(*from.child(i))) return c;
  return nullptr;
}
}  // namespace

void BalloonController::reflect(Reflector& rf) {
  rf.field("force", force);
  rf.field("maxForce", maxForce);
  rf.field("cam", cam);
  rf.field("r", r);
  rf.field("destroyed", destroyed);
  rf.field("partOfTrap", partOfTrap);
  rf.field("BNC", BNC);
  rf.field("needsDestruction", needsDestruction);
  rf.op("CheckForDestroy", this, &BalloonController::CheckForDestroy);
  rf.op("CallDestroy", this, &BalloonController::CallDestroy);
  rf.op("RemoveFromList", this, &BalloonController::RemoveFromList);
}

void BalloonController::start() {
  r = getComponent<RigidBody>();
  const Camera* camera = Camera::main();
  cam = camera ? &camera->node() : nullptr;
  maxForce = force;
  force = 0;
  if (!partOfTrap) {
    BNC = scene()->findFirst<BalloonNController>();
    if (BNC) BNC->AddObj(&node());
  }
  startSequence(CheckForDestroy());
}

void BalloonController::update() {
  const float s = clampf(lerp(node().localScale().x, 1, time().deltaTime * kBalloonGrowRate), 0, 1);
  node().setLocalScale(Vec3(s));
}

void BalloonController::fixedUpdate() {
  force = lerp(force, maxForce, time().fixedDeltaTime * kLiftRate);
  if (r) r->addForce(Vec3(0, force, 0), ForceMode::Force);
}

Sequence BalloonController::CheckForDestroy() {
  while (!destroyed) {
    co_await waitSeconds(kCheckPeriod);
    if (!destroyed && shouldLeave()) remove();
  }
}

void BalloonController::CallDestroy() {
  if (destroyed) return;
  if (outOfTightBand())
    remove();
  else
    needsDestruction = true;
}

void BalloonController::RemoveFromList() {
  if (!partOfTrap && BNC) BNC->RemoveObj(&node());
}

bool BalloonController::outOfView() const {
  if (!cam) return false;
  const Vec3 toBalloon = node().position() - cam->position();
  return angleBetween(cam->forward(), toBalloon) > 90;
}

bool BalloonController::outOfTightBand() const {
  const float y = node().position().y;
  return outOfView() || y > kTightTop || y < kTightBottom;
}

bool BalloonController::shouldLeave() const {
  if (needsDestruction) return outOfTightBand();
  const Vec3 p = node().position();
  bool farBehind = false;
  if (cam && outOfView()) {
    const Vec3 c = cam->position();
    farBehind = distance(p, Vec3(c.x, p.y, c.z)) > kBehindDistance;
  }
  return farBehind || p.y > kTop || p.y < kBottom;
}

// Takes the load out of the level first, then the whole assembly; the rope uncounts this
// balloon through RemoveFromList as it goes.
void BalloonController::remove() {
  destroyed = true;
  Node* assembly = node().parent();
  if (CreateRope* rope = assemblyRope(assembly ? *assembly : node())) {
    rope->DestroyAttached();
    rope->DestroyMe();
  }
}

}  // namespace arc
