#pragma once

namespace arc {
// Impact effects, camera framing, trail and aim highlights.
void registerEffectsComponents();
}  // namespace arc
