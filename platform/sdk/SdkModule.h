#pragma once

namespace arc {
// Adds this module's component types to the registry used by scene files.
void registerSdkComponents();
}  // namespace arc
