#pragma once

namespace arc {
// Adds the player behaviours to the registry used by scene files.
void registerPlayerComponents();
}  // namespace arc
