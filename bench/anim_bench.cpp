// One frame of enemy animation: 50 animators of the 14-bone enemy controller, each walking
// with its own cycle offset; a second case keeps every one of them in a cross-fade.
// Budget: 0.5 ms per frame for the 50 (a thirtieth of a 60 fps frame).
#include <benchmark/benchmark.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"

namespace {

arc::Node* humanoid(arc::Scene& scene, int i) {
  arc::Node* enemy = scene.createNode("Enemy" + std::to_string(i));
  auto add = [&scene](arc::Node* parent, const char* name) {
    return scene.createNode(name, parent);
  };
  arc::Node* hips = add(enemy, "Hips");
  arc::Node* chest = add(add(hips, "Spine"), "Chest");
  add(chest, "Head");
  add(add(add(chest, "UpperArm.L"), "LowerArm.L"), "Hand.L");
  add(add(add(chest, "UpperArm.R"), "LowerArm.R"), "Hand.R");
  add(add(hips, "UpperLeg.L"), "LowerLeg.L");
  add(add(hips, "UpperLeg.R"), "LowerLeg.R");
  return enemy;
}

void run(benchmark::State& state, bool fading) {
  arc::Engine engine;
  arc::Assets::instance().setRoot(ARC_ASSET_DIR);
  std::vector<arc::Animator*> animators;
  for (int i = 0; i < 50; ++i) {
    auto* a = humanoid(engine.scene(), i)->addComponent<arc::Animator>();
    a->controller = "anim/enemy.json";
    a->setFloat("offset", float(i) / 50);
    a->setBool("walking", true);
    animators.push_back(a);
  }
  auto& system = engine.scene().system<arc::AnimatorSystem>();
  for (int i = 0; i < 30; ++i)
    system.animate(1.0f / 60);  // all walking
  int frame = 0;
  for (auto _ : state) {
    if (fading && frame++ % 6 == 0)  // flip often enough that a fade is always running
      for (arc::Animator* a : animators)
        a->setBool("walking", (frame / 6) % 2 == 0);
    system.animate(1.0f / 60);
  }
}

void BM_FiftyEnemiesWalking(benchmark::State& state) {
  run(state, false);
}
void BM_FiftyEnemiesCrossFading(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_FiftyEnemiesWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiftyEnemiesCrossFading)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
