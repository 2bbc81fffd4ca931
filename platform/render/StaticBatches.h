#pragma once
// Merges opaque meshes that stand still into a few world-space meshes, one per ground cell and
// shading, so the level's scenery draws in a handful of calls. A renderer joins once it has not
// moved or changed for a while and nothing on its node or above it ticks; it leaves (and its
// chunk is rebuilt) the frame it moves, changes, or is disabled. Colours are baked into the
// merged vertices, so a chunk looks exactly like the meshes it replaces.
#include <cstdint>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/render/Frustum.h"

namespace arc {

class MeshRenderer;

class StaticBatches {
 public:
  struct Chunk {
    int cellX = 0, cellZ = 0;
    bool lit = true;
    MeshPtr mesh;  // null while empty
    Sphere bounds;
    int members = 0;
  };
  // Frames a renderer must stand still before it joins, and the ground cell size in metres.
  static constexpr int kStillFrames = 10;
  static constexpr float kCellSize = 24;
  static constexpr int kMaxBackoff = 6;  // at most 2^6 × the frames above before rejoining

  // Once per drawn frame, with the scene's enabled mesh renderers.
  void update(const std::vector<MeshRenderer*>& renderers);
  static bool batched(const MeshRenderer& r);
  const std::vector<Chunk>& chunks() const { return chunks_; }
  void clear();

 private:
  bool observe(MeshRenderer& r);  // true when it changed since the last frame
  int chunkFor(const MeshRenderer& r);
  void rebuild(int chunk, const std::vector<MeshRenderer*>& renderers);
  std::vector<Chunk> chunks_;
  std::vector<int> counts_;
  std::vector<char> dirty_;
};

}  // namespace arc
