/*
 * On each press, update casts the pointer ray, then clones the balloon template ahead of this node
 * and turns it toward the result. ReturnClickedObject reports a hit through its return value and
 * hookAttachment, and a miss through targetPos.
 */
#include "game/player/BalloonShot.h"
#include "game/Layers.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace arc {

namespace {
constexpr uint32_t kLauncherGroundMask = layers::layerMask(layers::kProbeGround);
}  // namespace

void BalloonShot::reflect(Reflector& r) {
  r.field("target", target);
  r.field("balloon", balloon);
  r.field("targetPos", targetPos);
}

void BalloonShot::awake() {
  engine().time.targetFrameRate = 60;
}

void BalloonShot::update() {
  if (!engine().input.getMouseButtonDown(0) || !balloon) return;
  target = ReturnClickedObject(hookAttachment);
  const Vec3 at = node().position() + node().forward() * kMuzzleOffset;
  Node* shot = scene()->instantiate(*balloon, at, kIdentity);
  // targetPos is written only on a miss, so after a hit it still holds an older point and must not
  // be used.
  const Vec3 aim = target ? hookAttachment.point : targetPos;
  // Equal points would give no direction to look along.
  if (aim != at) shot->lookAt(aim);
}

Node* BalloonShot::ReturnClickedObject(RaycastHit& hit) {
  // Clears the last press's hit, which would otherwise survive the return without a camera.
  hit = RaycastHit{};
  const Camera* camera = Camera::main();
  if (!camera) {
    // Without a camera there is no pointer ray: aim straight ahead of the launcher.
    targetPos = node().position() + node().forward() * kMissDistance;
    return nullptr;
  }
  const Ray ray = camera->screenPointToRay(engine().input.mousePosition());
  PhysicsWorld& world = scene()->system<PhysicsWorld>();
  if (world.raycast(ray, hit, Physics::kInfinity, kLauncherGroundMask, QueryTriggers::UseGlobal) &&
      hit.collider)
    return &hit.collider->node();
  targetPos = ray.at(kMissDistance);
  return nullptr;
}

}  // namespace arc
