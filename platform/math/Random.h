#pragma once
// The game's one seedable random source.
#include <cstdint>
#include <random>

#include "platform/math/Math.h"

namespace arc {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }
  // Float in [a, b], both ends included.
  float range(float a, float b);
  // Integer in [a, b), b excluded; a when b <= a.
  int range(int a, int b);
  float value() { return range(0.0f, 1.0f); }
  Vec3 insideUnitSphere();
  Vec3 onUnitSphere();

 private:
  std::mt19937_64 engine_;
};

// The shared source used by the game; seeded by the runner (--seed).
Random& random();

}  // namespace arc
