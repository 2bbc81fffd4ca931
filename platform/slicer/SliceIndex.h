#pragma once
// The mark for "no index" in the slicer's index arrays (vertices, loops, places in a walk).
#include <cstdint>

namespace arc {

inline constexpr uint32_t kNone = UINT32_MAX;

}  // namespace arc
