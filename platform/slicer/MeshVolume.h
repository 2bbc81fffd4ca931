#pragma once
// Volume and centre of volume of a closed mesh: the signed tetrahedra from the mesh origin to
// each triangle, summed, with their centroids weighted by their volumes.
#include "platform/core/Mesh.h"

namespace arc {

class Node;

struct VolumeInfo {
  float volume = 0;  // absolute total, in the mesh's own units
  Vec3 centre{0};    // the bounds centre when the volume is zero
};

VolumeInfo meshVolume(const Mesh& mesh);

// The meshes held by MeshFilters on the node and on its active descendants: the mean of their
// volumes and the mean of their centres, each taken into the node's local space (a piece
// normally has one mesh).
VolumeInfo pieceVolume(Node& piece);

}  // namespace arc
