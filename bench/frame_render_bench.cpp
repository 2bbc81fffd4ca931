// The shipped game drawn: level 8 at the first guarded waypoint (guards closing in, the HUD up),
// each frame simulated and rendered offscreen through Mesa (llvmpipe here) at the phone canvas
// (540 × 960) and at full 1080 × 1920. Manual time per frame, the GPU's work included
// (glFinish). Counters: mean, median and worst frame, the render phase alone, and the heap
// allocations made by our code while drawing (the GL driver allocates with malloc, not counted).
#include <epoxy/gl.h>

#include "bench/GameRun.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/OffscreenTarget.h"
#include "tests/support/CountingAllocator.h"

namespace arc {
namespace {
using namespace arc::bench;

void BM_RenderedGuardedFrame(benchmark::State& state) {
  const int width = int(state.range(0)), height = width * 16 / 9;
  GraphicsContext* g = GraphicsContext::offscreen();
  if (!g) return state.SkipWithError("no OpenGL 3.3 context");
  GameRun run;
  run.engine().screenWidth = width;
  run.engine().screenHeight = height;
  if (std::string why = run.toGuardedWaypoint(); !why.empty())
    return state.SkipWithError(why.c_str());
  OffscreenTarget target(width, height);
  if (!target.complete()) return state.SkipWithError("no framebuffer of that size");
  long drawAllocations = 0;
  Engine& e = run.engine();
  e.rendering = true;
  e.onRender = [&](Scene& scene) {
    const long before = test::heapAllocations.load();
    g->renderer().render(scene, {0, 0, width, height});
    drawAllocations += test::heapAllocations.load() - before;
    glFinish();  // the GPU's work belongs to the frame
  };
  run.frames(10);  // GPU copies made, caches warm
  drawAllocations = 0;
  FrameTimes times;
  double render = 0;
  for (auto _ : state) {
    if (!run.standingGuarded() || !SceneController::levelActive)
      return state.SkipWithError("the player left the waypoint or the level ended");
    times.ms.push_back(run.timedFrame());
    render += e.profile.last()[size_t(FramePhase::Render)];
    state.SetIterationTime(times.ms.back() / 1000);
  }
  times.report(state);
  std::vector<double> sorted = times.ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["render_ms"] = render / double(times.ms.size());
  state.counters["draw_allocs_per_frame"] = double(drawAllocations) / double(times.ms.size());
  const RenderStats& stats = g->renderer().stats();
  state.counters["draws"] = stats.meshes;
  state.counters["culled"] = stats.culled;
  state.counters["batched"] = stats.batched;
  state.counters["chunks"] = stats.chunks;
  e.onRender = nullptr;
  e.rendering = false;
}
BENCHMARK(BM_RenderedGuardedFrame)
    ->Arg(540)
    ->Arg(1080)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
