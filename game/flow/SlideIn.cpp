/*
 * Each enable restarts the slide at rest_ plus offset, and update shrinks that offset as the curve
 * nears 1; awake must record rest_ before onEnable moves the node.
 */
#include "game/flow/SlideIn.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace arc {

float SlideIn::easeOutBack(float t, float s) {
  t = clamp01(t) - 1;
  return 1 + t * t * ((s + 1) * t + s);
}

void SlideIn::awake() {
  rest_ = node().localPosition();
}

void SlideIn::onEnable() {
  elapsed_ = 0;
  node().setLocalPosition(rest_ + Vec3(offset, 0));
}

void SlideIn::update() {
  if (elapsed_ >= duration) return;
  elapsed_ += time().unscaledDeltaTime;
  // The clamp inside the curve makes k exactly 1 on the last step, however long the frame.
  float k = duration > 0 ? easeOutBack(elapsed_ / duration, overshoot) : 1;
  node().setLocalPosition(rest_ + Vec3(offset * (1 - k), 0));
}

}  // namespace arc
