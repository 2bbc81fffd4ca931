#pragma once
// The game's physics layers, named after what lives on them, and the masks built from them
// (bit n of a mask = layer n). Behaviours test a collider's layer against these names and pass
// masks made with `layerMask` to ray casts and overlaps; no other file numbers a layer.
#include <cstdint>

namespace arc::layers {

inline constexpr int kGround = 0;          // static level geometry and ground
inline constexpr int kBodyPart = 8;        // an enemy's sliceable body parts
inline constexpr int kBodyZone = 9;        // the trigger volume around an enemy
inline constexpr int kProp = 10;           // sliceable props and kill parts
inline constexpr int kDetection = 11;      // an enemy's detection volume
inline constexpr int kProbeGround = 12;    // ground only for height probes and the launcher
inline constexpr int kWholeBody = 13;      // an enemy's whole-body colliders
inline constexpr int kBarrel = 14;         // explosive barrels
inline constexpr int kDrone = 16;          // drones and other whole sliceable bodies
inline constexpr int kLoose = 17;          // loose bodies that blasts push
inline constexpr int kBuilding = 18;       // building pieces
inline constexpr int kTrapPart = 19;       // trap parts
inline constexpr int kSliceableProp = 20;  // sliceable props that only shurikens and blasts touch
inline constexpr int kBalloon = 23;        // tied balloons
inline constexpr int kTrapFacing = 26;     // trap colliders that join a target's facing group
inline constexpr int kAxe = 27;            // axe bodies

inline constexpr int kCount = 32;

constexpr uint32_t bit(int layer) {
  return layer >= 0 && layer < kCount ? 1u << layer : 0u;
}

// The mask holding each of the given layers.
template <typename... Layer>
constexpr uint32_t layerMask(Layer... layer) {
  return (bit(layer) | ... | 0u);
}

constexpr bool inMask(uint32_t mask, int layer) {
  return (mask & bit(layer)) != 0;
}

}  // namespace arc::layers
