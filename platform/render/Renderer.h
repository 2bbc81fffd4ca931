#pragma once
// Draws a scene with OpenGL 3.3 core: for each camera (by depth) the opaque meshes near to far
// (grouped by shading), the merged static scenery, opaque skins, then the sky where nothing
// was drawn, see-through skins and meshes far to near, then lines, trails and particles;
// finally the 2D overlay passes (the UI module adds its own) over the whole viewport. What the
// camera cannot see is skipped. Needs a current GL context.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class Camera;

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;  // in framebuffer pixels from the lower left
};

struct RenderStats {
  int meshes = 0;          // mesh and skin draws, merged static chunks included
  int culled = 0;          // meshes, chunks and skins outside every camera's view
  int batched = 0;         // renderers drawn through merged static chunks
  int chunks = 0;          // merged static chunks drawn
  int worldTriangles = 0;  // lines, trails, particles
  int overlayTriangles = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  // Compiles the shaders; false with the reason.
  bool init(std::string& error);
  bool ready() const { return ready_; }
  // Frees the GL objects (call with the context current).
  void shutdown();
  // The scene into the viewport; the screen size used by cameras and the UI is the viewport's.
  void render(Scene& scene, const Viewport& viewport);
  const RenderStats& stats() const { return stats_; }

  // 2D passes drawn after the world, in order (pixels from the viewport's lower left).
  using OverlayPass = std::function<void(Scene&, DrawList2D&, Vec2 screenSize)>;
  static std::vector<OverlayPass>& overlays();

 private:
  struct Gl;
  struct Item;
  void drawCamera(Scene& scene, RenderRegistry& registry, Camera& camera, bool first);
  void collectMeshes(RenderRegistry& registry, Camera& camera);
  void drawItem(const Item& item);
  void drawSkins(RenderRegistry& registry, Camera& camera, bool blended);
  void drawEffects(RenderRegistry& registry, Camera& camera);
  void drawSky(Camera& camera);
  void drawOverlay(Scene& scene, const Viewport& viewport);
  std::unique_ptr<Gl> gl_;
  bool ready_ = false;
  RenderStats stats_;
  DrawList2D overlay_;
};

}  // namespace arc
