#pragma once
// Shared steps of the slice handlers: measuring and re-centring pieces, swapping their colliders,
// making holder nodes for severed parts and freeing the bodies under them.
#include <string>

#include "platform/math/Math.h"
#include "platform/slicer/MeshVolume.h"

namespace arc {

class Node;
class Scene;
class RigidBody;
class CharacterJoint;
class Sliceable;
struct PhysicsMaterial;

// The first sliceable component on the node or below it.
Sliceable* firstSliceable(Node* node);

// Moves the piece's mesh so that its origin sits at `centre` (a point in the piece's local
// space), and moves the node by the same amount so that the mesh stays where it was.
void recentrePiece(Node& piece, const Vec3& centre);
// Only the mesh part of recentrePiece: the node does not move.
void recentreMesh(Node& piece, const Vec3& centre);

// Disables and destroys every collider on the node.
void removeColliders(Node& node);
// Gives the node a convex hull collider of its mesh.
void addHullCollider(Node& node, const PhysicsMaterial* material = nullptr);

// A new scene root "name" with a DestroyIfFallen and a body with
// angular drag 0.25, placed at the given pose.
Node* makeHolder(Scene& scene, const std::string& name, const Vec3& position, const Quat& rotation);
// Every body under the node (itself included) turns dynamic; its colliders stop being triggers.
void freeBodiesUnder(Node& node);
// Connects a joint on the node (if any) to the body.
void connectJoint(Node& node, RigidBody* body);
// The joint that keeps a severed piece hanging from a trunk half or from the body above.
CharacterJoint* addHangingJoint(Node& node, RigidBody* connectTo);

}  // namespace arc
