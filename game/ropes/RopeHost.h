#pragma once

namespace arc::ropes {

// Name of the scene object that hosts the rope solver and its fixed-step updater.
inline constexpr const char* kRopeHostName = "RopeSolver";

}  // namespace arc::ropes
