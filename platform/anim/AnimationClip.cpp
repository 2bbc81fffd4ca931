/*
 * Turns a phase, whose whole part counts cycles, into clip seconds, root displacement and crossed
 * events, wrapping looping clips and clamping the pose and root of others.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>

namespace arc {

float AnimationClip::clipTime(float phase) const {
  if (loop) return (phase - std::floor(phase)) * length;
  return clamp01(phase) * length;
}

Vec3 AnimationClip::rootOffset(float phase) const {
  if (rootMotion.empty()) return Vec3{0};
  if (!loop) return rootMotion.sample(clamp01(phase) * length);
  const float cycles = std::floor(phase);
  const Vec3 perCycle = rootMotion.sample(length) - rootMotion.sample(0);
  // Phase 2.25 of a 4 s loop gives two cycles' displacement plus the curve at 1 s.
  return perCycle * cycles + rootMotion.sample((phase - cycles) * length);
}

void AnimationClip::eventsBetween(float from, float to, bool includeStart,
                                  std::vector<const AnimationEvent*>& out) const {
  if (events.empty() || to < from) return;
  auto inSpan = [&](float x) { return (x > from || (includeStart && x == from)) && x <= to; };
  if (!loop) {
    for (const AnimationEvent& e : events)
      if (inSpan(e.time)) out.push_back(&e);
    return;
  }
  // A frame spans at most a few cycles (frames are capped), but bound it all the same.
  const float first = std::floor(from);
  const float last = std::min(std::floor(to), first + 8);
  // A span from 0.9 to 1.1 tests an event at 0.05 as 0.05 and as 1.05, and only the second lies
  // inside.
  for (float cycle = first; cycle <= last; cycle += 1)
    for (const AnimationEvent& e : events)
      if (inSpan(cycle + e.time)) out.push_back(&e);
}

}  // namespace arc
