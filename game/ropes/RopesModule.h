#pragma once

namespace arc {
// Adds the rope and attachment behaviours to the registry used by scene files.
void registerRopesComponents();
}  // namespace arc
