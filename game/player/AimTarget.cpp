// Picking the aim point: a ring of nine parallel rays around the pointer ray, so that a touch just
// beside a thin target still finds it, and a layer priority so that an enemy beats whatever lies
// behind or around it.
#include <array>
#include <vector>

#include "game/Layers.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace arc {

namespace {
// Scenery, enemy parts, props, barrels, drones and building pieces.
constexpr uint32_t kAimMask = layers::layerMask(layers::kGround, layers::kBodyPart, layers::kProp,
                                                layers::kBarrel, layers::kDrone, layers::kBuilding);
static_assert(kAimMask == 345345u);
// Best first: enemy parts, drones, building pieces, barrels, props, scenery.
constexpr std::array<int, 6> kAimPriority{layers::kBodyPart, layers::kDrone, layers::kBuilding,
                                          layers::kBarrel,   layers::kProp,  layers::kGround};
constexpr float kAimRayLength = 50;
constexpr float kNoHitDistance = 8;  // the marker floats this far along the ray on a miss
constexpr float kRingInner = 0.1f;
constexpr float kRingOuter = 2 * 0.1f / 1.4142135f;  // diagonals, 0.2 m from the centre

struct AimHit {
  Vec3 point;
  int layer;
  Node* node;
};

// Centre first, then the four sides, then the four diagonals.
std::array<Vec3, 9> ringOrigins(const Vec3& o, const Vec3& up, const Vec3& right) {
  const float a = kRingInner, b = kRingOuter;
  return {o,
          o + up * a,
          o + right * a,
          o - up * a,
          o - right * a,
          o + up * b + right * b,
          o - up * b + right * b,
          o - up * b - right * b,
          o + up * b - right * b};
}

const AimHit* bestHit(const std::vector<AimHit>& hits) {
  for (int layer : kAimPriority)
    for (const AimHit& h : hits)
      if (h.layer == layer) return &h;
  return nullptr;
}
}  // namespace

Node* PlayerController::aimMarker() {
  if (!targetObject) targetObject = scene()->createNode("Target");
  return targetObject.get();
}

void PlayerController::GetTargetPoint() {
  Node* marker = aimMarker();
  const Camera* camera = Camera::main();
  if (!camera) return;
  const Ray ray = camera->screenPointToRay(engine().input.mousePosition());

  PhysicsWorld& world = scene()->system<PhysicsWorld>();
  std::vector<AimHit> hits;
  for (const Vec3& origin : ringOrigins(ray.origin, node().up(), node().right())) {
    RaycastHit hit;
    if (world.raycast({origin, ray.direction}, hit, kAimRayLength, kAimMask,
                      QueryTriggers::Ignore) &&
        hit.collider)
      hits.push_back({hit.point, hit.collider->layer(), &hit.collider->node()});
  }

  if (const AimHit* best = bestHit(hits)) {
    marker->setParent(best->node);
    marker->setPosition(best->point);
  } else {
    marker->setParent(&node());
    marker->setPosition(ray.at(kNoHitDistance));
  }
  targetPoint = marker->position();
}

}  // namespace arc
