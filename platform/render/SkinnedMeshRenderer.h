#pragma once
// A mesh deformed by bones. Each vertex's BoneWeights index into `bones`; a vertex moves with
// boneWorld × bindPose of each of its bones. Bind poses are stored flat, four Vec4 columns per
// bone, so that they are reflected (cloned, saved and sliced) like any other field.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Mesh.h"
#include "platform/core/Node.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

// Working storage of skin(), kept by the caller so posing every frame does not allocate.
struct SkinScratch {
  std::vector<Mat4> palette;
  std::vector<char> present;
};

class SkinnedMeshRenderer : public Component {
  ARC_COMPONENT(SkinnedMeshRenderer)
  void onEnable() override { registerDrawable(this, true); }
  void onDisable() override { registerDrawable(this, false); }
  MeshPtr mesh;
  std::vector<Ref<Node>> bones;
  std::vector<Vec4> bindPoses;  // 4 columns per bone: the bone's world-to-local at bind time
  Ref<Node> rootBone;
  Color color{1, 1, 1, 1};
  Color cutColor{0.85f, 0.2f, 0.2f, 1};
  bool vertexColors = true;
  float alpha = 1;

  void reflect(Reflector& r) override {
    r.field("mesh", mesh);
    r.field("bones", bones);
    r.field("bindPoses", bindPoses);
    r.field("rootBone", rootBone);
    r.field("color", color);
    r.field("cutColor", cutColor);
    r.field("vertexColors", vertexColors);
    r.field("alpha", alpha);
  }

  size_t boneCount() const { return bones.size(); }
  Mat4 bindPose(size_t bone) const;  // identity when missing
  void setBindPoses(const std::vector<Mat4>& poses);
  // Bind poses from where the bones stand now (the usual way to set up a skin built in code).
  void bindToCurrentPose();
  // Vertex positions and normals in world space for the current bone poses. A vertex whose
  // bones are all absent stays where the renderer's node places it.
  void skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals) const;
  void skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals, SkinScratch& scratch) const;
  Color submeshColor(size_t index) const;
};

}  // namespace arc
