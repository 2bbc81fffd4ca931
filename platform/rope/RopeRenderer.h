#pragma once
// Draws the Rope on its node as a smooth tube: each frame after the physics steps have moved
// the particles (lateUpdate), it sweeps a round profile (or a RopeSection's outline) along a
// Catmull-Rom curve through the particles and hands the mesh to the node's MeshFilter, drawn by
// the node's MeshRenderer (added when missing). The renderer's colour tints the tube, so a
// material colour goes there; switching the renderer off hides the rope.
#include <vector>

#include "platform/core/Component.h"
#include "platform/rope/TubeBuilder.h"

namespace arc {

class MeshRenderer;
class Rope;
class RopeSection;

class RopeRenderer : public Component {
  ARC_COMPONENT(RopeRenderer)
 public:
  float radius = 0.03f;     // metres
  int sides = 8;            // of the round profile, when there is no section
  int resolution = 3;       // rings per gap between two particles
  Color color{1, 1, 1, 1};  // vertex colour
  Ref<RopeSection> section;
  Vec2 uvScale{1, 1};
  bool normalizeV = true;  // v runs 0..1 over the rope, else one unit per metre
  float uvAnchor = 0;      // 0: v starts at the first particle; 1: at the last
  bool caps = true;

  void reflect(Reflector& r) override;
  void awake() override;
  void lateUpdate() override;

  // Builds the tube now from the rope's current particles (lateUpdate does this when anything
  // moved or a setting changed).
  void rebuild();
  // The MeshRenderer that draws the tube (made when missing).
  MeshRenderer* meshRenderer();
  const Mesh& mesh() const { return *mesh_; }
  // World centres of the tube's rings at the last build; ring k·resolution is particle k.
  const std::vector<Vec3>& ringCentres() const { return builder_.ringCentres(); }
  int rebuildCount() const { return rebuilds_; }

 private:
  // Copies the settings into the tube style; true when any changed.
  bool refreshStyle();
  void validate();
  void readParticles();
  void build();
  Rope* rope() const;

  TubeBuilder builder_;
  MeshPtr mesh_ = std::make_shared<Mesh>();
  TubeStyle style_;
  std::vector<Vec3> particles_, builtParticles_;
  Mat4 builtPose_{0};
  int rebuilds_ = 0;
  bool warnedSection_ = false;
  bool profileFromSection_ = false;
};

}  // namespace arc
