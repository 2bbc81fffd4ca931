/*
 * Poses a mesh on the CPU by blending bone matrices per vertex, giving world-space positions and
 * normals. Bind poses must be set while the bones stand where the mesh was modelled; skin then
 * applies each bone's movement since that moment.
 */
#include "platform/render/SkinnedMeshRenderer.h"

namespace arc {

Mat4 SkinnedMeshRenderer::bindPose(size_t bone) const {
  size_t at = bone * 4;
  // Bone 2 needs columns 8 to 11; a list too short for that yields identity.
  if (at + 3 >= bindPoses.size()) return Mat4(1);
  return Mat4(bindPoses[at], bindPoses[at + 1], bindPoses[at + 2], bindPoses[at + 3]);
}

void SkinnedMeshRenderer::setBindPoses(const std::vector<Mat4>& poses) {
  bindPoses.clear();
  for (const Mat4& m : poses)
    for (int c = 0; c < 4; ++c)
      bindPoses.push_back(m[c]);
}

void SkinnedMeshRenderer::bindToCurrentPose() {
  std::vector<Mat4> poses;
  // An absent bone still takes a slot, so later poses keep matching their bone indices.
  for (const Ref<Node>& b : bones)
    poses.push_back(b ? b->worldToLocal() : Mat4(1));
  setBindPoses(poses);
}

void SkinnedMeshRenderer::skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals) const {
  SkinScratch scratch;
  skin(positions, normals, scratch);
}

void SkinnedMeshRenderer::skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                               SkinScratch& scratch) const {
  positions.clear();
  normals.clear();
  if (!mesh) return;
  std::vector<Mat4>& palette = scratch.palette;
  std::vector<char>& present = scratch.present;
  palette.assign(bones.size(), Mat4(1));
  present.assign(bones.size(), 0);
  for (size_t i = 0; i < bones.size(); ++i) {
    present[i] = bool(bones[i]);
    // A bone that has not moved since binding gives identity here; one raised by 1 gives a lift of
    // 1.
    if (present[i]) palette[i] = bones[i]->localToWorld() * bindPose(i);
  }
  const Mat4& own = node().localToWorld();
  const Mesh& m = *mesh;
  positions.resize(m.positions.size());
  normals.resize(m.positions.size());
  for (size_t v = 0; v < m.positions.size(); ++v) {
    Mat4 blend(0);
    float total = 0;
    if (v < m.weights.size()) {
      const BoneWeights& bw = m.weights[v];
      for (int k = 0; k < 4; ++k) {
        size_t b = bw.bone[k];
        if (bw.weight[k] <= 0 || b >= palette.size() || !present[b]) continue;
        blend += palette[b] * bw.weight[k];
        total += bw.weight[k];
      }
    }
    // Dividing by the weight actually used makes up for skipped bones: weights 0.5 and 0.3 sum to
    // 0.8, so the blend is scaled by 1.25. Without this the vertex would be pulled toward the
    // world origin.
    Mat4 skinning = total > 1e-6f ? blend * (1.0f / total) : own;
    positions[v] = transformPoint(skinning, m.positions[v]);
    Vec3 n = v < m.normals.size() ? m.normals[v] : Vec3(0, 1, 0);
    normals[v] = normalizeSafe(transformVector(skinning, n));
  }
}

Color SkinnedMeshRenderer::submeshColor(size_t index) const {
  // Submesh 1 takes the cut colour and every other index the main one.
  Color c = index == 1 ? cutColor : color;
  c.a *= clamp01(alpha);
  return c;
}

}  // namespace arc
