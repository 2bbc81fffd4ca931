/*
 * Switches on two emitters after placing them at mirrored x positions, using the right one's
 * distance for both.
 */
#include "game/flow/Confetti.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace arc {

namespace {
constexpr float kTallAspect = 1.7777778f;  // 16:9, height over width in portrait
}

void Confetti::Launch() {
  if (!right || !left) return;
  float a = std::fabs(right->localPosition().x);
  const Engine& e = engine();
  float heightOverWidth = float(e.screenHeight) / float(e.screenWidth);
  // A 1200 by 1600 screen has a ratio of 1.33, so a distance of 3 becomes 4.
  if (heightOverWidth < kTallAspect) a = a / heightOverWidth * kTallAspect;
  Vec3 r = right->localPosition();
  right->setLocalPosition({a, r.y, r.z});
  Vec3 l = left->localPosition();
  left->setLocalPosition({-a, l.y, l.z});
  right->setActive(true);
  left->setActive(true);
}

}  // namespace arc
