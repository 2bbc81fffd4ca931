#pragma once

namespace arc {
// Adds the shuriken and cutting behaviours to the registry used by scene files.
void registerCuttingComponents();
}  // namespace arc
