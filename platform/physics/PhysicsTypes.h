#pragma once
// Plain types shared by the physics components and queries.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

class Collider;
class RigidBody;
class Node;

enum class ForceMode : int { Force, Acceleration, Impulse, VelocityChange };
enum class CollisionDetection : int { Discrete, Continuous };
// Whether a query sees trigger volumes: the global setting, never, or always.
enum class QueryTriggers : int { UseGlobal, Ignore, Collide };

// Per-axis motion locks of a rigid body (world axes), combined as bit flags.
enum BodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Surface response of a collider; contacts use the mean of both sides.
struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
  bool operator==(const PhysicsMaterial&) const = default;
};

inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;
  Node* node = nullptr;
};

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // from the other collider toward the receiver
  float separation = 0;
};

// What a collider's behaviours receive when it starts touching another solid collider.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidbody = nullptr;  // its body (null for static scenery)
  Node* node = nullptr;            // its node
  std::vector<ContactPoint> contacts;
  // Receiver's velocity minus the other's, as they were before the step resolved the contact.
  Vec3 relativeVelocity{0};
};

}  // namespace arc
