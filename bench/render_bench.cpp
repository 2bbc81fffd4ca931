// Frame cost (the Time column, per frame) of a busy level: 300 lit meshes, 50 lines of 20 points
// and a full screen of UI, drawn offscreen at the phone canvas size (Mesa llvmpipe here). The UI
// module sits above this library, so its load is stood in for by the same kind of draw list the UI
// pass makes: panels, rounded controls and about 1500 glyph quads from a 1024 × 1024 atlas.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenTarget.h"

namespace arc {
namespace {

constexpr int kWidth = 540, kHeight = 960;

void buildLevel(Scene& s) {
  Node* cam = s.createNode("Camera");
  cam->tag = "MainCamera";
  cam->setPosition({0, 6, -18});
  cam->setEulerAngles({15, 0, 0});
  cam->addComponent<Camera>();
  s.createNode("Sun")->addComponent<Light>();
  auto box = std::make_shared<Mesh>(primitives::box());
  auto ball = std::make_shared<Mesh>(primitives::sphere());
  for (int i = 0; i < 300; ++i) {
    Node* n = s.createNode("Prop");
    n->setPosition({float(i % 15) - 7, float(i / 15 % 4), float(i / 60) * 2});
    n->addComponent<MeshFilter>()->mesh = i % 3 ? box : ball;
    auto* r = n->addComponent<MeshRenderer>();
    r->color = {float(i % 7) / 7, 0.5f, float(i % 5) / 5, 1};
    if (i % 10 == 0) r->alpha = 0.5f;  // a few fading pieces
  }
  for (int l = 0; l < 50; ++l) {
    auto* line = s.createNode("Line")->addComponent<LineRenderer>();
    for (int p = 0; p < 20; ++p)
      line->positions.push_back({float(p) * 0.5f - 5, float(l) * 0.15f, float(l % 5)});
    line->width = 0.05f;
  }
}

void fullScreenUi(Scene&, DrawList2D& out, Vec2 screen) {
  static ImagePtr atlas = [] {
    auto img = std::make_shared<Image>();
    img->width = img->height = 1024;
    img->rgba.assign(size_t(1024) * 1024 * 4, 255);
    return img;
  }();
  out.rect({0, screen.y - 80, screen.x, 80}, {0, 0, 0, 0.6f});
  for (int i = 0; i < 40; ++i)
    out.roundedRect({float(i % 5) * 100 + 20, float(i / 5) * 60 + 200, 90, 50}, 12,
                    {0.2f, 0.7f, 0.4f, 0.9f});
  for (int i = 0; i < 10; ++i)
    out.ellipse({float(i) * 50 + 10, 40, 40, 40}, {1, 0.8f, 0.2f, 1});
  for (int g = 0; g < 1500; ++g)
    out.image({float(g % 60) * 9, float(g / 60) * 14 + 500, 8, 12}, atlas, {0.1f, 0.1f},
              {0.12f, 0.13f}, {1, 1, 1, 1});
}

void BM_RenderFrame(benchmark::State& state) {
  GraphicsContext* g = GraphicsContext::offscreen();
  if (!g) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  Engine engine;
  engine.screenWidth = kWidth;
  engine.screenHeight = kHeight;
  buildLevel(engine.scene());
  Renderer::overlays().push_back(fullScreenUi);
  OffscreenTarget target(kWidth, kHeight);
  for (auto _ : state) {
    g->renderer().render(engine.scene(), {0, 0, kWidth, kHeight});
    glFinish();  // count the GPU's work, not just the queueing of it
  }
  const RenderStats& s = g->renderer().stats();
  state.counters["meshes"] = s.meshes;
  state.counters["lineTris"] = s.worldTriangles;
  state.counters["uiTris"] = s.overlayTriangles;
  Renderer::overlays().pop_back();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
