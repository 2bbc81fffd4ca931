// Drawing mode: the player draws one stroke across the screen. The stroke is sampled at even
// steps; each sample casts a ray and leaves a "Target" marker on every new enemy body part,
// barrel, drone or building piece it crosses, and after a stretch that crosses nothing, on a
// prop, the ground or the empty air. On release the player throws one shuriken at each marker in
// stroke order, each on a gentle arc bent toward the marker's side of the screen.
#include <cmath>

#include "game/Layers.h"
#include "game/WholeObject.h"
#include "game/audio/Sfx.h"
#include "game/cutting/TrailRenderer_Local.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

namespace arc {

namespace {
// What a stroke marks as it crosses: enemy parts, barrels, drones and building pieces.
constexpr uint32_t kMarkMask =
    layers::layerMask(layers::kBodyPart, layers::kBarrel, layers::kDrone, layers::kBuilding);
static_assert(kMarkMask == 344320u);
// What an empty stretch of stroke falls back to: the ground and props.
constexpr uint32_t kFallbackMask = layers::layerMask(layers::kGround, layers::kProp);
static_assert(kFallbackMask == 1025u);

constexpr float kRayLength = 50;
constexpr float kAirMarkerDistance = kRayLength * 0.5f;
constexpr float kSampleStep = 0.01f;          // screen fractions between samples
constexpr int kEmptySamplesForFallback = 26;  // about a quarter of the screen
constexpr int kSamplesBetweenStrokes = 50;    // a stroke over open ground marks its start at once
constexpr int kMaxPartsPerEnemy = 3;
constexpr float kChestHeight = 0.9f;  // body-part markers lean toward this point above the root
constexpr float kChestPull = 0.1f;
constexpr size_t kMaxMarkers = 10;

constexpr float kMaxThrowAngle = 60;  // degrees off the player's facing
constexpr float kMinThrowDistance = 0.4f;
constexpr float kStrokeBendPerDistance = 1.0f / 25;  // gentler than a trajectory throw
constexpr float kScreenToBend = 12;
constexpr float kStrokeVerticalDamp = 1.25f;
constexpr float kArcStretch = 1.05f;
constexpr float kArcTenth = 0.309017f;  // sin(0.1·π): the arc's bulge a tenth of the way along
constexpr float kThrowRate = 1.5f;      // throws come this many times faster than the cool-down

Vec2 screenSize() {
  const Engine& e = engine();
  return Vec2(float(std::max(1, e.screenWidth)), float(std::max(1, e.screenHeight)));
}

Vec2 stepToward(Vec2 from, Vec2 to, float maxStep) {
  const Vec2 d = to - from;
  const float len = glm::length(d);
  if (len <= maxStep || len <= 0) return to;
  return from + d / len * maxStep;
}

bool holds(const std::vector<Ref<Node>>& list, const Node* n) {
  for (const Ref<Node>& r : list)
    if (r.get() == n) return true;
  return false;
}

// A new "Target" marker at a world point, riding on `parent` (none: it stays in the air).
Node* newMarker(Scene& scene, const Vec3& at, Node* parent) {
  Node* marker = scene.createNode("Target");
  if (parent) marker->setParent(parent);
  marker->setPosition(at);
  return marker;
}

struct ThrowArc {
  float x = 0, y = 0;   // sideways and upward bulge
  float maxOffset = 0;  // the largest bulge allowed
  float arcLength = 0;
  float angle = 0;  // roll of the blade
};

// The arc toward a marker `dist` metres from the throw origin, from where it stands on the
// screen: the farther from the centre, the more the arc bends toward that side, only upward.
ThrowArc arcFromScreen(Vec2 screenPoint, float dist) {
  const Vec2 size = screenSize();
  Vec2 v = (screenPoint - size * 0.5f) / size;
  ThrowArc a;
  a.maxOffset = dist * kStrokeBendPerDistance;
  const float reach = a.maxOffset / kScreenToBend;
  if (glm::length(v) > reach) v = glm::normalize(v) * reach;
  a.x = clampf(v.x * kScreenToBend, -a.maxOffset, a.maxOffset);
  a.y = clampf(v.y / kStrokeVerticalDamp * kScreenToBend, 0, a.maxOffset);
  const float share = glm::length(v) / a.maxOffset;
  a.arcLength = dist * lerp(1.0f, kArcStretch, share);
  const float lean = std::fabs(v.y * kStrokeVerticalDamp) / a.maxOffset;
  a.angle = sign(a.x) * (share * 4) + sign(a.x) * lean * lean * 8;
  return a;
}
}  // namespace

void PlayerController::DrawingInput() {
  const Input& in = engine().input;
  const Vec2 size = screenSize();
  // A press that a UI control took draws nothing.
  if (pressedThisFrame(in) && !aiming && !in.pointerOverUi) {
    drawingCurrentPos = drawingPreviousPos = in.mousePosition() / size;
    drawingModeTargets.clear();
    drawingModeRoots.clear();
    drawingModeBodyParts.clear();
    UpdateDrawingTrailPos();
    if (trail) trail->setActive(true);
    if (trailHelper)
      if (auto* local = trailHelper->getComponent<TrailRenderer_Local>()) local->Reset();
    RaycastForDrawingMode(in.mousePosition());
    disFromLastRaycast = 0;
    aiming = true;
    sfx::play(Sfx::Whoosh, 0.6f);
  }
  if (held(in) && aiming && !shooting) {
    drawingPreviousPos = drawingCurrentPos;
    drawingCurrentPos = in.mousePosition() / size;
    const Vec2 moved = drawingCurrentPos - drawingPreviousPos;
    // A wider screen counts sideways movement for more, so samples stay even on the glass.
    disFromLastRaycast += glm::length(Vec2(moved.x / screenK, moved.y));
    UpdateDrawingTrailPos();
    while (disFromLastRaycast > kSampleStep) {
      drawingPreviousPos = stepToward(drawingPreviousPos, drawingCurrentPos, kSampleStep);
      RaycastForDrawingMode(drawingPreviousPos * size);
      disFromLastRaycast -= kSampleStep;
    }
  }
  if (releasedThisFrame(in) && aiming && !shooting) {
    if (trail) trail->setActive(false);
    timeTarget = 1;
    // Set before the sequence starts: a stroke with nothing to throw at ends it at once.
    shooting = true;
    startSequence(ShootAtTargetsDrawingMode());
  }
}

void PlayerController::UpdateDrawingTrailPos() {
  const Camera* camera = Camera::main();
  if (!trail || !camera) return;
  const Ray ray = camera->screenPointToRay(engine().input.mousePosition());
  const Vec3 normal = node().forward();
  const Vec3 direction = normalizeSafe(ray.direction);
  const float facing = dot(direction, normal);
  if (std::fabs(facing) < kEpsilon) return;  // the ray runs along the plane
  const float e = dot(trail->position() - ray.origin, normal) / facing;
  if (e > 0) trail->setPosition(ray.origin + direction * e);
}

int PlayerController::ContainsN(Node* obj) const {
  if (!obj) return 0;
  int n = 0;
  for (const Ref<Node>& r : drawingModeRoots)
    if (r.get() == obj) ++n;
  return n;
}

void PlayerController::RaycastForDrawingMode(Vec2 pos) {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const Ray ray = camera->screenPointToRay(pos);
  PhysicsWorld& world = scene()->system<PhysicsWorld>();
  Scene& sc = *scene();

  RaycastHit hit;
  if (world.raycast(ray, hit, kRayLength, kMarkMask, QueryTriggers::Collide) && hit.collider) {
    const int layer = hit.collider->layer();
    Node* hitNode = &hit.collider->node();
    Node* root = hitNode->root();
    // Parts and drones of the dead are no targets any more.
    if ((layer == layers::kBodyPart || layer == layers::kDrone) && !root->compareTag("Enemy"))
      return;
    if (layer != layers::kBodyPart) {
      if (!holds(drawingModeRoots, hitNode)) {
        // A drone is marked at its centre, so the throw goes through its body.
        const Vec3 at = layer == layers::kDrone ? hitNode->position() : hit.point;
        drawingModeTargets.emplace_back(newMarker(sc, at, hitNode));
        drawingModeRoots.emplace_back(hitNode);
        raycastsSinceLastShot = 0;
      }
    } else if (ContainsN(root) < kMaxPartsPerEnemy && !holds(drawingModeBodyParts, hitNode)) {
      const Vec3 chest = root->position() + Vec3(0, kChestHeight, 0);
      drawingModeTargets.emplace_back(newMarker(sc, lerp(hit.point, chest, kChestPull), hitNode));
      drawingModeRoots.emplace_back(root);
      drawingModeBodyParts.emplace_back(hitNode);
      raycastsSinceLastShot = 0;
    }
  } else {
    raycastsSinceLastShot += 1;
  }
  if (raycastsSinceLastShot < kEmptySamplesForFallback) return;

  // A long empty stretch: the shurikens follow the stroke through the ground, a prop or the air.
  if (world.raycast(ray, hit, kRayLength, kFallbackMask, QueryTriggers::Collide) && hit.collider) {
    const int layer = hit.collider->layer();
    Node* hitNode = &hit.collider->node();
    Node* whole = &wholeObjectOf(*hitNode);
    if ((layer == layers::kProp && !holds(drawingModeRoots, whole)) || layer == layers::kGround) {
      drawingModeTargets.emplace_back(newMarker(sc, hit.point, hitNode));
      drawingModeRoots.emplace_back(whole);
    }
    raycastsSinceLastShot = 0;
    if (layer == layers::kGround) ignoreFirst = true;
  } else {
    Node* marker = newMarker(sc, ray.at(kAirMarkerDistance), nullptr);
    drawingModeTargets.emplace_back(marker);
    drawingModeRoots.emplace_back(marker);
    ignoreFirst = true;
    raycastsSinceLastShot = 0;
  }
}

void PlayerController::CleanUpList() {
  // Air markers go first, then ground markers, then prop markers, each from the stroke's end;
  // markers on enemies, barrels and other targets always stay.
  const auto removable = [](int pass, const Node& marker) {
    const Node* on = marker.parent();
    if (pass == 0) return on == nullptr;
    return on && on->layer() == (pass == 1 ? layers::kGround : layers::kProp);
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = drawingModeTargets.size(); i-- > 0;) {
      if (drawingModeTargets.size() <= kMaxMarkers) return;
      Node* marker = drawingModeTargets[i].get();
      if (!marker || !removable(pass, *marker)) continue;
      drawingModeTargets.erase(drawingModeTargets.begin() + long(i));
      drawingModeRoots.erase(drawingModeRoots.begin() + long(i));
      scene()->destroy(marker);
    }
  }
}

Sequence PlayerController::ShootAtTargetsDrawingMode() {
  CleanUpList();
  for (size_t i = 0; i < drawingModeTargets.size(); ++i) {
    Node* marker = drawingModeTargets[i].get();
    const Camera* camera = Camera::main();
    if (!SceneController::levelActive || !marker || !line || !camera) continue;
    Node& lineNode = line->node();
    const Vec3 target = marker->position();
    if (angleBetween(node().forward(), target - lineNode.position()) > kMaxThrowAngle) continue;
    // A stroke that touched the ground or the air began there by accident: its first marker
    // is no target when there are others.
    if (i == 0 && drawingModeTargets.size() >= 2 && ignoreFirst) continue;

    const Vec3 onScreen = camera->worldToScreenPoint(target);
    lineNode.lookAt(target, kUp);
    const float dist = distance(lineNode.position(), target);
    if (dist < kMinThrowDistance) continue;

    const ThrowArc arc = arcFromScreen(Vec2(onScreen.x, onScreen.y), dist);
    const bool inAir = marker->parent() == nullptr;  // nothing to curve around: fly straight
    shuriken_xOffset = inAir ? 0.0f : arc.x;
    shuriken_yOffset = inAir ? 0.0f : arc.y;
    shuriken_dis = dist;
    shuriken_maxOffset = arc.maxOffset;
    shuriken_arcLength = arc.arcLength;
    shuriken_angle = shuriken_currentAngle = arc.angle;
    if (previewShuriken) {
      previewShuriken->lookAt(
          lineNode.transformPoint(Vec3(arc.x * kArcTenth, arc.y * kArcTenth, dist * 0.1f)), kUp);
      previewShuriken->rotate(Vec3(0, 0, shuriken_currentAngle));
    }
    Shoot();
    scene()->destroy(marker);
    co_await waitSeconds(shotDelay / kThrowRate);
  }

  // Markers that were not thrown at have nothing left to mark.
  for (const Ref<Node>& leftover : drawingModeTargets)
    if (leftover) scene()->destroy(leftover.get());
  drawingModeTargets.clear();
  drawingModeRoots.clear();
  drawingModeBodyParts.clear();
  shotTime = 0;
  disFromLastRaycast = 0;
  drawingPreviousPos = drawingCurrentPos = Vec2(0, 0);
  aiming = false;
  raycastsSinceLastShot = kSamplesBetweenStrokes;
  ignoreFirst = false;
  shooting = false;
}

}  // namespace arc
