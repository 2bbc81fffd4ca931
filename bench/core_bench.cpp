// Cost of the core's frame loop and of cloning.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace arc {
namespace {

// The update hook does one float addition, so a frame over 10000 of these shows mostly the cost of
// the engine's dispatch.
class Spinner : public Component {
  ARC_COMPONENT(Spinner)
  float angle = 0;
  void update() override { angle += time().deltaTime; }
};

class Passive : public Component {
  ARC_COMPONENT(Passive)
  float value = 0;
  void reflect(Reflector& r) override { r.field("value", value); }
};

void BM_FrameWith10000Behaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10000; ++i) {
    Node* n = engine.scene().createNode("n");
    n->addComponent<Spinner>();
    n->addComponent<Passive>();  // no hooks: must cost nothing per frame
  }
  // One step goes by untimed, so first-frame work on the new components stays out of the
  // measurement.
  engine.step(1.0f / 60);
  for (auto _ : state)
    engine.step(1.0f / 60);
  state.counters["behaviours"] = 10000;
}
BENCHMARK(BM_FrameWith10000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_Clone200NodeTemplate(benchmark::State& state) {
  Engine engine;
  Node tmpl("root");
  std::vector<Node*> all{&tmpl};
  for (int i = 1; i < 200; ++i) {
    // Three children per node: n1 to n3 hang under the root, n4 to n6 under n1, and n199 under
    // n66.
    Node* parent = all[size_t(i - 1) / 3];
    Node* n = parent->addChild(std::make_unique<Node>("n" + std::to_string(i)));
    n->addComponent<Passive>()->value = float(i);
    all.push_back(n);
  }
  for (auto _ : state) {
    Node* copy = engine.scene().instantiate(tmpl);
    benchmark::DoNotOptimize(copy);
    // Removing the copy stays off the clock, and the step after destroy keeps dead copies from
    // piling up between iterations.
    state.PauseTiming();
    engine.scene().destroy(copy);
    engine.step(1.0f / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clone200NodeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
