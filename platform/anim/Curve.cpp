/*
 * Evaluates position and rotation curves, holding the end keys' values outside the keyed range and
 * blending two neighbouring keys inside it. Both samplers find the segment with keyBefore and
 * weigh it with segmentFactor.
 */
#include "platform/anim/Curve.h"

namespace arc {
namespace {

template <class K>
float segmentFactor(const K& a, const K& b, float time) {
  // Keys at 1 s and 3 s give 0.25 at 1.5 s; a zero span gives 1, the later key, instead of
  // dividing by zero.
  const float span = b.time - a.time;
  return span > 0 ? clamp01((time - a.time) / span) : 1.0f;
}

}  // namespace

Vec3 Vec3Curve::sample(float time) const {
  if (keys.empty()) return Vec3{0};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = keyBefore(keys, time);
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  return lerp(a.value, b.value, segmentFactor(a, b, time));
}

Quat QuatCurve::sample(float time) const {
  if (keys.empty()) return kIdentity;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = keyBefore(keys, time);
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  return slerp(a.value, b.value, segmentFactor(a, b, time));
}

}  // namespace arc
