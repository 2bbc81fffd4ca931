/*
 * Records the trail's own colour and width in start(), then blends from them toward the
 * slow-motion look every frame, so nothing accumulates between frames.
 */
#include "game/effects/SlowMotionTrail.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/TrailRenderer.h"

namespace arc {

void SlowMotionTrail::start() {
  if (auto* trail = getComponent<TrailRenderer>()) {
    baseColor_ = trail->color;
    baseWidth_ = trail->width;
  }
}

void SlowMotionTrail::lateUpdate() {
  auto* trail = getComponent<TrailRenderer>();
  if (!trail) return;
  // With slowScale 0.3, a time scale of 0.65 gives k = 0.35 / 0.7 = 0.5. The floor keeps the
  // divisor above zero when slowScale is 1 or more.
  float k = clamp01((1 - time().timeScale) / std::max(1e-3f, 1 - slowScale));
  trail->color = {lerp(baseColor_.r, slowColor.r, k), lerp(baseColor_.g, slowColor.g, k),
                  lerp(baseColor_.b, slowColor.b, k), lerp(baseColor_.a, slowColor.a, k)};
  trail->width = lerp(baseWidth_, slowWidth, k);
}

}  // namespace arc
