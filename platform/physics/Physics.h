#pragma once
// Scene queries and global physics settings, acting on the running engine's scene.
// Masks: bit n set = layer n. A maximum distance of infinity casts as far as the world goes.
#include <limits>
#include <vector>

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsTypes.h"

namespace arc {

class PhysicsWorld;

namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The first hit along the ray within maxDistance.
bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                   uint32_t layerMask = kAllLayers,
                                   QueryTriggers triggers = QueryTriggers::UseGlobal);
// Colliders touching or inside the sphere, each once.
std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);

// Whether queries see trigger volumes when they ask for the global setting (default true).
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);
// World gravity for every scene (default (0, −9.81, 0)).
Vec3 gravity();
void setGravity(const Vec3& g);

// Which layers meet, for every world (default: all meet). Worlds pick up a change before their
// next step or query.
const LayerMatrix& layerCollisions();
void setLayerCollisions(const LayerMatrix& m);
// Bumped by each change of the matrix.
uint32_t layerCollisionsVersion();

// The running scene's world, or null when no engine runs.
PhysicsWorld* currentWorld();

}  // namespace Physics
}  // namespace arc
