// Slicer throughput: input triangles per millisecond for both capped halves, end to end, on
// spheres of about 1k, 10k and 100k triangles cut by planes through the middle at changing
// angles; and the worst single cut seen. Goal: at least 100,000 triangles per millisecond.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/core/MeshPrimitives.h"
#include "platform/math/Random.h"
#include "platform/slicer/MeshSlicer.h"

namespace {

using namespace arc;

Mesh sphereOf(int triangles) {
  // A lathe sphere has 2·segments·(rings − 1) triangles; keep segments ≈ 2·rings.
  int rings = std::max(4, int(std::sqrt(float(triangles) / 4.0f)));
  return primitives::sphere(0.5f, 2 * rings, rings + 1);
}

void BM_CutBothHalves(benchmark::State& state) {
  Mesh mesh = sphereOf(int(state.range(0)));
  Random random(11);
  std::vector<Plane> planes;
  for (int i = 0; i < 64; ++i)
    planes.push_back(
        Plane::fromPointNormal(random.insideUnitSphere() * 0.1f, random.onUnitSphere()));
  MeshSlicer slicer;
  Mesh neg, pos;
  for (const Plane& p : planes)
    slicer.cut(mesh, p, neg, pos);  // warm-up
  size_t i = 0;
  double worst = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    SliceReport r = slicer.cut(mesh, planes[i++ % planes.size()], neg, pos);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, ms);
    benchmark::DoNotOptimize(r.capTriangles);
    benchmark::DoNotOptimize(neg.indices.data());
  }
  double tris = double(mesh.triangleCount());
  state.counters["triangles"] = tris;
  state.counters["tri_per_ms"] =
      benchmark::Counter(tris * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CutBothHalves)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Reference: copying the same mesh once (what any cut must at least write).
void BM_CopyMeshReference(benchmark::State& state) {
  Mesh mesh = sphereOf(int(state.range(0)));
  Mesh copy;
  for (auto _ : state) {
    copy = mesh;
    benchmark::DoNotOptimize(copy.indices.data());
  }
  state.counters["tri_per_ms"] =
      benchmark::Counter(double(mesh.triangleCount()) * double(state.iterations()) / 1000.0,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyMeshReference)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A torus cut flat through its middle: an outline and a hole on every cut.
void BM_CutTorusWithHole(benchmark::State& state) {
  Mesh mesh = primitives::torus(0.5f, 0.2f, 320, 160);
  MeshSlicer slicer;
  Mesh neg, pos;
  slicer.cut(mesh, {kUp, 0.01f}, neg, pos);
  for (auto _ : state) {
    SliceReport r = slicer.cut(mesh, {kUp, 0.01f}, neg, pos);
    benchmark::DoNotOptimize(r.capTriangles);
  }
  double tris = double(mesh.triangleCount());
  state.counters["triangles"] = tris;
  state.counters["tri_per_ms"] =
      benchmark::Counter(tris * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CutTorusWithHole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
