#pragma once

namespace arc {
// Adds the population behaviours to the registry used by scene files.
void registerPopulationComponents();
}  // namespace arc
