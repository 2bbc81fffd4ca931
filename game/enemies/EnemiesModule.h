#pragma once

namespace arc {
// Adds the enemy behaviours to the registry used by scene files.
void registerEnemiesComponents();
}  // namespace arc
