// What a path walker costs per frame: point, direction, velocity and twist on a level-sized
// path of twelve curves under a moved, turned node.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/spline/BezierSpline.h"

namespace {

arc::BezierSpline* makePath(arc::Engine& engine, int curves) {
  auto* s = engine.scene().createNode("Path")->addComponent<arc::BezierSpline>();
  // Curves that share their end points need 3 * curves + 1 control points, so 12 curves give 37.
  // Each point gets its own twist.
  for (int i = 0; i <= 3 * curves; ++i) {
    const float a = float(i) * 0.35f;
    s->points.push_back({std::sin(a) * 4, float(i) * 0.05f, float(i)});
    s->twists.push_back(float(i % 7) * 3);
  }
  s->node().setLocalPosition({3, 0, -2});
  s->node().setLocalRotation(arc::fromEuler(0, 30, 0));
  return s;
}

void BM_WalkerQueriesPerFrame(benchmark::State& state) {
  arc::Engine engine;
  // The spline belongs to the engine's scene, so the engine must stay alive for as long as s is
  // used.
  arc::BezierSpline* s = makePath(engine, 12);
  float t = 0;
  for (auto _ : state) {
    t += 0.0007f;
    // Taking off 1 keeps the fraction, so t stays within 0 to 1 and a full walk takes about 1430
    // iterations.
    if (t > 1) t -= 1;
    benchmark::DoNotOptimize(s->point(t));
    benchmark::DoNotOptimize(s->direction(t));
    benchmark::DoNotOptimize(s->velocity(t));
    benchmark::DoNotOptimize(s->twist(t));
    benchmark::DoNotOptimize(s->curveIndex(t));
  }
}
BENCHMARK(BM_WalkerQueriesPerFrame);

void BM_PathLength(benchmark::State& state) {
  arc::Engine engine;
  arc::BezierSpline* s = makePath(engine, int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(s->length());
}
// 12 curves match the walker's path; 100 shows how the cost grows with length.
BENCHMARK(BM_PathLength)->Arg(12)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
