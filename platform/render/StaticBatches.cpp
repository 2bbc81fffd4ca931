/*
 * Tracks how long each renderer has gone unchanged and bakes the still ones into shared meshes.
 * Each renderer's batch_ holds a snapshot of its last seen state, its still-frame count and the
 * index of its chunk. update compares snapshots through observe, assigns chunks through chunkFor,
 * and then rebuilds those marked dirty or whose member count no longer fits. Because renderers
 * store chunk indices, update keeps emptied chunks in place instead of erasing them.
 */
#include "platform/render/StaticBatches.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"

namespace arc {
namespace {

// Null covers a missing filter, a missing mesh and a mesh without indices, so update has one test
// for nothing to merge.
const Mesh* meshOf(const MeshRenderer& r) {
  auto* filter = r.getComponent<MeshFilter>();
  return filter && filter->mesh && !filter->mesh->indices.empty() ? filter->mesh.get() : nullptr;
}

MeshPtr meshPtrOf(const MeshRenderer& r) {
  auto* filter = r.getComponent<MeshFilter>();
  return filter ? filter->mesh : nullptr;
}

// Something that ticks on the node or above it may move it any frame: not worth merging.
bool underTickingBehaviour(const Node& node) {
  constexpr uint32_t kTicks = kHookUpdate | kHookLateUpdate | kHookFixedUpdate;
  for (const Node* n = &node; n; n = n->parent())
    for (auto& c : n->components())
      if (c->type().hooks & kTicks) return true;
  return false;
}

// The triangles of one renderer in world space, each vertex coloured as the shader would
// colour it (submesh colour × vertex colour).
void appendWorldTriangles(const MeshRenderer& r, const Mesh& m, Mesh& out) {
  const Mat4& model = r.node().localToWorld();
  const bool useColors = r.vertexColors && !m.colors.empty();
  // A mesh without submeshes counts as one range over all its indices, coloured as submesh 0.
  const size_t ranges = m.submeshes.empty() ? 1 : m.submeshes.size();
  for (size_t s = 0; s < ranges; ++s) {
    const uint32_t first = m.submeshes.empty() ? 0 : m.submeshes[s].first;
    const uint32_t count = m.submeshes.empty() ? uint32_t(m.indices.size()) : m.submeshes[s].count;
    // Added as size_t, since a 32-bit sum could wrap and let a bad range through.
    if (size_t(first) + count > m.indices.size()) continue;
    const Color c = r.submeshColor(s);
    for (uint32_t i = first; i < first + count; ++i) {
      const uint32_t v = m.indices[i];
      if (v >= m.positions.size()) continue;
      Color vc = c;
      if (useColors && v < m.colors.size())
        vc = {c.r * m.colors[v].r, c.g * m.colors[v].g, c.b * m.colors[v].b, c.a * m.colors[v].a};
      // Vertices are not shared: 36 indices become 36 vertices. Two submeshes using the same
      // vertex can therefore bake different colours into it.
      out.indices.push_back(uint32_t(out.positions.size()));
      out.positions.push_back(transformPoint(model, m.positions[v]));
      out.colors.push_back(vc);
    }
  }
}

}  // namespace

bool StaticBatches::batched(const MeshRenderer& r) {
  return r.batch_.chunk >= 0;
}

void StaticBatches::clear() {
  chunks_.clear();
}

bool StaticBatches::observe(MeshRenderer& r) {
  MeshRenderer::BatchState& b = r.batch_;
  const Mesh* mesh = meshOf(r);
  const uint32_t version = r.node().transformVersion();
  // The mesh version catches edits made in place, which leave the pointer the same.
  const bool same = b.transformVersion == version && b.mesh == mesh &&
                    (!mesh || b.meshVersion == mesh->version) && b.color == r.color &&
                    b.cutColor == r.cutColor && b.alpha == r.alpha && b.lit == r.lit &&
                    b.vertexColors == r.vertexColors;
  if (same) return false;
  b.transformVersion = version;
  b.mesh = mesh;
  b.meshVersion = mesh ? mesh->version : 0;
  b.color = r.color;
  b.cutColor = r.cutColor;
  b.alpha = r.alpha;
  b.lit = r.lit;
  b.vertexColors = r.vertexColors;
  return true;
}

int StaticBatches::chunkFor(const MeshRenderer& r) {
  const Vec3 p = r.node().position();
  // Floor, not truncation, keeps cells equal in size around zero: x = 30 falls in cell 1, x = 5 in
  // cell 0 and x = -5 in cell -1.
  const int x = int(std::floor(p.x / kCellSize)), z = int(std::floor(p.z / kCellSize));
  for (size_t i = 0; i < chunks_.size(); ++i)
    if (chunks_[i].cellX == x && chunks_[i].cellZ == z && chunks_[i].lit == r.lit) return int(i);
  chunks_.push_back({x, z, r.lit, nullptr, {}, 0});
  return int(chunks_.size() - 1);
}

void StaticBatches::update(const std::vector<MeshRenderer*>& renderers) {
  counts_.assign(chunks_.size(), 0);
  dirty_.assign(chunks_.size(), 0);
  for (MeshRenderer* r : renderers) {
    MeshRenderer::BatchState& b = r->batch_;
    if (observe(*r)) {
      b.stillFrames = 0;
      if (b.chunk >= 0) {
        dirty_[size_t(b.chunk)] = 1;
        // Only leaving a chunk lengthens the wait; changes while still unbatched just restart the
        // count.
        b.leaves = std::min(b.leaves + 1, kMaxBackoff);
      }
      b.chunk = -1;
      continue;
    }
    // Something that settles and stirs again (a resting body nudged now and then) waits longer
    // each time, so its chunk is not rebuilt over and over.
    const int needed = kStillFrames << b.leaves;
    // Counting stops at `needed`, so a renderer parked at needed + 1 below neither climbs further
    // nor matches the join test, and its ancestors are not walked again each frame.
    if (b.stillFrames < needed) ++b.stillFrames;
    if (b.chunk < 0 && b.stillFrames == needed && b.mesh && !r->transparent() &&
        !underTickingBehaviour(r->node())) {
      b.chunk = chunkFor(*r);
      // chunkFor may have appended a chunk, so both arrays must grow before they are indexed.
      counts_.resize(chunks_.size(), 0);
      dirty_.resize(chunks_.size(), 0);
      dirty_[size_t(b.chunk)] = 1;
    }
    // Checked once: a renderer that ticks stays out until it changes again.
    if (b.stillFrames == needed && b.chunk < 0) b.stillFrames = needed + 1;
    // Counted afresh each frame from the renderers passed in. The dirty flag is still needed: one
    // member leaving as another joins gives an unchanged count.
    if (b.chunk >= 0) ++counts_[size_t(b.chunk)];
  }
  // A member that went away (disabled or freed) shows as a smaller count.
  for (size_t i = 0; i < chunks_.size(); ++i)
    if (dirty_[i] || counts_[i] != chunks_[i].members) rebuild(int(i), renderers);
}

void StaticBatches::rebuild(int chunk, const std::vector<MeshRenderer*>& renderers) {
  Chunk& c = chunks_[size_t(chunk)];
  // Builds a new mesh instead of editing the old one, so anyone still holding the previous pointer
  // keeps intact data.
  auto merged = std::make_shared<Mesh>();
  merged->source = "static batch";
  c.members = 0;
  for (MeshRenderer* r : renderers) {
    if (r->batch_.chunk != chunk) continue;
    if (MeshPtr m = meshPtrOf(*r)) {
      appendWorldTriangles(*r, *m, *merged);
      ++c.members;
    }
  }
  // With no triangles left the mesh becomes null, but the chunk stays and chunkFor can fill it
  // again.
  c.mesh = merged->indices.empty() ? nullptr : merged;
  c.bounds = c.mesh ? boundingSphere(*c.mesh) : Sphere{};
}

}  // namespace arc
