/*
 * Draws floats, integers and sphere points from one 64-bit Mersenne Twister, so the seed and the
 * order of calls fix all that follows.
 */
#include "platform/math/Random.h"

namespace arc {

float Random::range(float a, float b) {
  // 24 random bits over [0, 2^24 - 1] so that both ends are reachable.
  uint32_t bits = static_cast<uint32_t>(engine_() >> 40);
  float t = static_cast<float>(bits) / 16777215.0f;
  return a + (b - a) * t;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  // The 64-bit difference keeps wide ranges from overflowing: -2^31 to 2^31 - 1 spans 4294967295.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(engine_() % span));
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    float sq = glm::dot(v, v);
    // Very short vectors are redrawn too, since dividing by a tiny length would magnify rounding.
    if (sq > 1e-4f && sq <= 1.0f) return v / std::sqrt(sq);
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Random& random() {
  static Random shared;
  return shared;
}

}  // namespace arc
