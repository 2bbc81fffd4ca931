#pragma once

namespace arc {
// Adds the axes behaviours to the registry used by scene files.
void registerAxesComponents();
}  // namespace arc
