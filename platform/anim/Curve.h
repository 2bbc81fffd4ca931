#pragma once
// Keyframed curves of a clip, sampled by clip seconds. Before the first key a curve holds the
// first value, after the last key the last one; between keys positions interpolate linearly
// and rotations by slerp the short way (designer keys may be far apart).
#include <vector>

#include "platform/math/Math.h"

namespace arc {

template <class V>
struct Keyframe {
  float time;
  V value;
};

class Vec3Curve {
 public:
  std::vector<Keyframe<Vec3>> keys;  // time ascending
  bool empty() const { return keys.empty(); }
  Vec3 sample(float time) const;
  float duration() const { return keys.empty() ? 0 : keys.back().time; }
};

class QuatCurve {
 public:
  std::vector<Keyframe<Quat>> keys;  // time ascending
  bool empty() const { return keys.empty(); }
  Quat sample(float time) const;
  float duration() const { return keys.empty() ? 0 : keys.back().time; }
};

// Index of the last key at or before `time` among `count` keys (0 before the first).
template <class K>
size_t keyBefore(const std::vector<K>& keys, float time) {
  size_t lo = 0, hi = keys.size();
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (keys[mid].time <= time)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace arc
