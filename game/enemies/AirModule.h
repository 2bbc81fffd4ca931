#pragma once

namespace arc {
// Adds the drone, helicopter and bullet behaviours to the registry used by scene files.
void registerAirComponents();
}  // namespace arc
