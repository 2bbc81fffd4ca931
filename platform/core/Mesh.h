#pragma once
// Indexed triangle meshes shared by rendering, physics (convex colliders) and the slicer.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

struct BoneWeights {
  std::array<uint16_t, 4> bone{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};
};

// A range of the index buffer drawn with one material slot (slot 1 is the cut face of pieces).
struct SubMesh {
  uint32_t first = 0;
  uint32_t count = 0;
};

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;         // same size as positions
  std::vector<Vec2> uvs;             // empty or same size as positions
  std::vector<Color> colors;         // empty or same size as positions
  std::vector<BoneWeights> weights;  // empty unless skinned
  std::vector<uint32_t> indices;     // triangles; outward normal = cross(b - a, c - a)
  std::vector<SubMesh> submeshes;    // empty means one range over all indices
  std::string source;                // how it was made ("box", "obj:meshes/x.obj", "slice")
  // Bumped by code that edits the arrays in place, so GPU copies know to refresh.
  uint32_t version = 0;
  void markChanged() { ++version; }

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  bool skinned() const { return !weights.empty(); }
  // Cached: colliders ask for it on every physics query. Valid while version, size and
  // storage of the positions stay the same (in-place edits bump version).
  Bounds bounds() const;
  void recalculateNormals();
  void clear();
  // Reports the first inconsistency (sizes, index range) or an empty string.
  std::string validate() const;

 private:
  mutable Bounds cachedBounds_{};
  mutable const Vec3* cachedData_ = nullptr;
  mutable size_t cachedSize_ = 0;
  mutable uint32_t cachedVersion_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace arc
