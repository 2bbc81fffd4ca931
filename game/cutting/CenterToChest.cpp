/*
 * Finds a tagged node once at the start, then each frame sets the marker's alpha by whether that
 * node still counts and moves the marker to its screen position. Once the target is gone the
 * marker fades where it last stood.
 */
#include "game/cutting/CenterToChest.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIGroup.h"

namespace arc {
namespace {

constexpr float kFadeRate = 6;  // per real second
constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
constexpr float kBelowTarget = 450;  // canvas units between the target and the marker

}  // namespace

void CenterToChest::reflect(Reflector& r) {
  r.field("tag", tag);
  r.field("enemyTarget", enemyTarget);
  r.field("buildingTarget", buildingTarget);
  r.field("target", target);
  r.field("cam", cam);
  r.field("CV", CV);
  r.field("rb", rb);
}

void CenterToChest::start() {
  cam = Camera::main();
  CV = getComponent<UIGroup>();
  Node* found = tag.empty() ? nullptr : scene()->findWithTag(tag);
  target = found;
  // With nothing to follow from the start, the marker is hidden at once instead of fading.
  if (!found && CV) CV->alpha = 0;
  if (buildingTarget && found) rb = found->getComponent<RigidBody>();
}

// Reads target without a check, so update calls it only after its own null test. With both flags
// set either condition is enough; with neither, the target always counts.
bool CenterToChest::targetCounts() const {
  if (enemyTarget && target->root()->compareTag("Enemy")) return true;
  if (buildingTarget && rb && rb->isKinematic()) return true;
  return !enemyTarget && !buildingTarget;
}

void CenterToChest::fadeOut() {
  // Takes a share of the remaining alpha each frame, a tenth at 60 frames per second, and runs on
  // unscaled time so slowed game time does not delay it.
  if (CV) CV->alpha = lerp(CV->alpha, 0, engine().time.unscaledDeltaTime * kFadeRate);
}

void CenterToChest::followTarget() {
  if (!cam) return;
  // Pixels are rescaled to canvas units with the origin at the centre: a target at mid-screen puts
  // the marker at x 0, y -450.
  const Vec3 s = cam->worldToScreenPoint(target->position());
  const Engine& e = engine();
  node().setLocalPosition(
      Vec3(s.x / float(e.screenWidth) * kCanvasWidth - kCanvasWidth / 2,
           s.y / float(e.screenHeight) * kCanvasHeight - kBelowTarget - kCanvasHeight / 2, 0));
}

void CenterToChest::update() {
  if (!target) {
    fadeOut();
    return;
  }
  if (targetCounts()) {
    if (CV) CV->alpha = 1;
  } else {
    fadeOut();
  }
  followTarget();
}

}  // namespace arc
