#pragma once
// The layers the rope and attachment behaviours test (bit n of a mask = layer n).
namespace arc::ropes {

inline constexpr int kGroundLayer = 0;
inline constexpr int kBodyPartLayer = 8;
inline constexpr int kKillPartLayer = 10;
inline constexpr int kBarrelLayer = 14;
inline constexpr int kDroneLayer = 16;
inline constexpr int kBuildingLayer = 18;
inline constexpr int kTrapLayer = 19;
inline constexpr int kBalloonLayer = 23;
inline constexpr int kAxeLayer = 27;

// Name of the scene object that hosts the rope solver and its fixed-step updater.
inline constexpr const char* kRopeHostName = "RopeSolver";

}  // namespace arc::ropes
