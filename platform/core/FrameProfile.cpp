/*
 * Splits wall time among phases so that no moment counts twice: at each enter and leave, the time
 * since the previous one goes to the phase that was innermost until then. endFrame then folds the
 * frame into the totals and worst values.
 */
#include "platform/core/FrameProfile.h"

#include <algorithm>

namespace arc {

const char* phaseName(FramePhase p) {
  static constexpr const char* kNames[kFramePhaseCount] = {
      "input", "physics", "contacts", "update", "animation", "lateUpdate", "render", "destroy"};
  return size_t(p) < kFramePhaseCount ? kNames[size_t(p)] : "?";
}

void FrameProfile::beginFrame() {
  current_.fill(0);
  depth_ = 0;
}

void FrameProfile::endFrame() {
  // Phases still open are closed here, so their time is part of this frame.
  while (depth_ > 0)
    leave();
  last_ = current_;
  for (size_t i = 0; i < kFramePhaseCount; ++i) {
    total_[i] += current_[i];
    worst_[i] = std::max(worst_[i], current_[i]);
  }
  ++frames_;
}

void FrameProfile::charge(Clock::time_point now) {
  // Entering A at 0 ms, B inside it at 3, then leaving at 5 and 6 charges A 4 ms and B 2. Outside
  // any phase the time is dropped.
  if (depth_ > 0)
    current_[size_t(stack_[size_t(std::min(depth_, kMaxDepth) - 1)])] +=
        std::chrono::duration<double, std::milli>(now - since_).count();
  since_ = now;
}

void FrameProfile::enter(FramePhase p) {
  charge(Clock::now());
  // Deeper nesting than any frame uses keeps charging the innermost tracked phase, and is
  // still counted so that each leave matches its enter.
  if (depth_ < kMaxDepth) stack_[size_t(depth_)] = p;
  ++depth_;
}

void FrameProfile::leave() {
  if (depth_ == 0) return;
  charge(Clock::now());
  --depth_;
}

FrameProfile::Phases FrameProfile::mean() const {
  Phases m{};
  if (frames_ == 0) return m;
  for (size_t i = 0; i < kFramePhaseCount; ++i)
    m[i] = total_[i] / frames_;
  return m;
}

double FrameProfile::lastFrameMs() const {
  double sum = 0;
  for (double v : last_)
    sum += v;
  return sum;
}

void FrameProfile::reset() {
  *this = FrameProfile();
}

}  // namespace arc
