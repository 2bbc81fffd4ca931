#pragma once

namespace arc {
// Adds the flow behaviours to the registry used by scene files.
void registerFlowComponents();
}  // namespace arc
