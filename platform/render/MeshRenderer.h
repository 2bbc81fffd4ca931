#pragma once
// Draws the MeshFilter mesh of its node, lit by the scene's light with a faceted low-poly look.
// Submesh 0 takes `color`, submesh 1 (the cut faces of sliced pieces) takes `cutColor`.
// `alpha` below 1 draws it see-through (fading pieces, ghosts).
#include "platform/core/Component.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class MeshRenderer : public Component {
  ARC_COMPONENT(MeshRenderer)
  void onEnable() override { registerDrawable(this, true); }
  void onDisable() override {
    registerDrawable(this, false);
    batch_.chunk = -1;
  }
  Color color{1, 1, 1, 1};
  Color cutColor{0.85f, 0.2f, 0.2f, 1};
  bool vertexColors = true;  // multiply by the mesh's vertex colours when it has them
  float alpha = 1;
  bool lit = true;

  void reflect(Reflector& r) override {
    r.field("color", color);
    r.field("cutColor", cutColor);
    r.field("vertexColors", vertexColors);
    r.field("alpha", alpha);
    r.field("lit", lit);
  }
  // The colour of submesh `index` with alpha applied.
  Color submeshColor(size_t index) const;
  bool transparent() const { return alpha * color.a < 0.999f; }

 private:
  friend class StaticBatches;
  // What the static batcher saw last frame, to tell a renderer that stands still.
  struct BatchState {
    uint32_t transformVersion = 0;
    const void* mesh = nullptr;
    uint32_t meshVersion = 0;
    Color color, cutColor;
    float alpha = 1;
    bool lit = true, vertexColors = true;
    int stillFrames = 0;
    int leaves = 0;  // times it left a chunk: each doubles the stillness asked before rejoining
    int chunk = -1;  // the chunk that draws it, or -1
  };
  BatchState batch_;
};

}  // namespace arc
