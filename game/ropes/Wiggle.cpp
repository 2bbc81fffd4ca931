/*
 * Swings a uniform scale around 1: amplitude 0.1 gives 0.9 to 1.1, about 1.8 seconds per pulse.
 */
#include "game/ropes/Wiggle.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace arc {
namespace {
constexpr float kPulseRate = 3.5f;  // radians per real second
}

void Wiggle::update() {
  time += engine().time.unscaledDeltaTime;
  node().setLocalScale(Vec3(1 + std::sin(time * kPulseRate) * amplitude));
}

}  // namespace arc
