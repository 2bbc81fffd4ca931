#pragma once

namespace arc {
// Registers every component type: the engine's modules and the game's behaviours.
void registerAllComponents();
}  // namespace arc
