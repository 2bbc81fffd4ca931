// Whole-game frame costs: the shipped game scene playing level 8, headless, with fixed 1/60 s
// frames and a fixed seed, driven through the engine's input like a player would. Each
// benchmark iteration is one measured frame (or one reload) in manual time, so the Time column
// is the mean; the counters give mean and worst in milliseconds, the heap allocations per frame
// (this program counts every operator new) and the frame profile's phases. The latest figures
// and their ratios to the old ones are in docs/performance.md.
#include "bench/GameRun.h"
#include "game/cutting/EnemyCutter.h"
#include "tests/support/CountingAllocator.h"

namespace arc {
namespace {
using namespace arc::bench;

// One frame, timed and with its heap allocations counted.
void countedFrame(GameRun& run, FrameTimes& times, benchmark::State& state) {
  const long before = test::heapAllocations.load();
  times.ms.push_back(run.timedFrame());
  times.allocations.push_back(test::heapAllocations.load() - before);
  times.addPhases(run.engine().profile);
  state.SetIterationTime(times.ms.back() / 1000);
}

// Level 8 running and the player between waypoints.
void BM_FrameWalking(benchmark::State& state) {
  GameRun run;
  if (!run.error().empty() || !run.startLevel())
    return state.SkipWithError("level 8 did not start");
  FrameTimes times;
  for (auto _ : state) {
    if (run.player()->stopped || !SceneController::levelActive)
      return state.SkipWithError("the player stopped before the walk was measured");
    countedFrame(run, times, state);
  }
  times.report(state);
}
BENCHMARK(BM_FrameWalking)->UseManualTime()->Iterations(90)->Unit(benchmark::kMillisecond);

// Standing at the first guarded waypoint while the guards move; no throws, so they keep coming.
void BM_FrameAtGuardedWaypoint(benchmark::State& state) {
  GameRun run;
  if (std::string why = run.toGuardedWaypoint(); !why.empty())
    return state.SkipWithError(why.c_str());
  run.guardsMoved();
  FrameTimes times;
  for (auto _ : state) {
    if (!run.standingGuarded() || !SceneController::levelActive)
      return state.SkipWithError("the player left the waypoint or the level ended");
    countedFrame(run, times, state);
  }
  const double moved = run.guardsMoved();
  if (moved <= 0) return state.SkipWithError("the guards stood still");
  times.report(state);
  state.counters["guard_metres_moved"] = moved;
}
BENCHMARK(BM_FrameAtGuardedWaypoint)
    ->UseManualTime()
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

// The frame in which a thrown shuriken cuts a guard down (a kill is counted). Every iteration
// plays a fresh run to the first guarded waypoint and throws once.
void BM_ShurikenCutFrame(benchmark::State& state) {
  FrameTimes cutFrames;
  double worstAround = 0;  // the worst frame from the throw to half a second after the cut
  for (auto _ : state) {
    GameRun run;
    if (std::string why = run.toGuardedWaypoint(); !why.empty())
      return state.SkipWithError(why.c_str());
    if (!run.throwAtClosestGuard()) return state.SkipWithError("no guard to throw at");
    double cut = -1;
    for (int i = 0; i < 180 && cut < 0; ++i) {
      const int kills = SceneController::kills;
      const double ms = run.timedFrame();
      worstAround = std::max(worstAround, ms);
      if (SceneController::kills > kills) cut = ms;
    }
    if (cut < 0) return state.SkipWithError("the shuriken cut no guard within three seconds");
    for (int i = 0; i < 30; ++i)
      worstAround = std::max(worstAround, run.timedFrame());
    cutFrames.ms.push_back(cut);
    state.SetIterationTime(cut / 1000);
  }
  cutFrames.report(state);
  state.counters["worst_throw_window_ms"] = worstAround;
}
BENCHMARK(BM_ShurikenCutFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// RestartScene in the middle of level 8 until the new scene is ready: the frame that loads it
// plus the new scene's first frame (creation and first-frame hooks, the level template cloned).
// The fade-out frames before the load are ordinary frames and are not counted.
void BM_SceneReload(benchmark::State& state) {
  GameRun run;
  if (!run.error().empty() || !run.startLevel())
    return state.SkipWithError("level 8 did not start");
  FrameTimes reloads;
  for (auto _ : state) {
    SceneController* sc = run.controller();
    if (!sc) return state.SkipWithError("no scene controller");
    const int loads = run.engine().loadsDone();
    sc->RestartScene();
    double ms = 0;
    for (int i = 0; i < 120 && run.engine().loadsDone() == loads; ++i)
      ms = run.timedFrame();
    if (run.engine().loadsDone() != loads + 1) return state.SkipWithError("the scene never loaded");
    ms += run.timedFrame();
    if (!run.controller() || !run.engine().scene().findByName("Level08"))
      return state.SkipWithError("the new scene holds no level 8");
    reloads.ms.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  reloads.report(state);
}
BENCHMARK(BM_SceneReload)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The guarded waypoint with enemies added around the player (clones of the shipped enemy
// prefab) up to the argument: the scaling curve. The first half second after they arrive is
// not measured (their first frames and the first steps of their bodies).
void BM_GuardedFrameWithEnemies(benchmark::State& state) {
  GameRun run;
  if (std::string why = run.toGuardedWaypoint(); !why.empty())
    return state.SkipWithError(why.c_str());
  if (!run.addEnemiesUpTo(int(state.range(0))))
    return state.SkipWithError("no room for that many enemies");
  run.frames(30);
  FrameTimes times;
  for (auto _ : state) {
    if (!run.standingGuarded() || !SceneController::levelActive)
      return state.SkipWithError("the player left the waypoint or the level ended");
    countedFrame(run, times, state);
  }
  times.report(state);
  state.counters["enemies"] = run.livingEnemies();
}
BENCHMARK(BM_GuardedFrameWithEnemies)
    ->Arg(12)
    ->Arg(50)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// 57 enemies at the guarded waypoint and 50 of them cut through the chest in one frame (the
// enemies' own cutters, as a stroke across them would): that frame and the next one, which
// frees what the cuts destroyed.
void BM_MassCut(benchmark::State& state) {
  FrameTimes cutFrames, nextFrames;
  std::vector<double> slicing;  // the cuts themselves, before the frame runs
  for (auto _ : state) {
    GameRun run;
    if (std::string why = run.toGuardedWaypoint(); !why.empty())
      return state.SkipWithError(why.c_str());
    if (!run.addEnemiesUpTo(57)) return state.SkipWithError("no room for 57 enemies");
    run.frames(30);
    Node* blade = run.engine().scene().createNode("Blade");
    const int kills = SceneController::kills;
    const auto t0 = std::chrono::steady_clock::now();
    int cut = 0;
    for (EnemyController* e : run.engine().scene().findAll<EnemyController>()) {
      Node* chest = e->node().findDeep("Chest");
      auto* cutter = e->getComponent<EnemyCutter>();
      if (e->dead || e->animal || !chest || !cutter || cut == 50) continue;
      cutter->recordTouch(*blade, *chest, chest->position(), chest->right());
      cutter->Cut();
      ++cut;
    }
    slicing.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    run.engine().step(kFrame);
    cutFrames.addPhases(run.engine().profile);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (SceneController::kills - kills < 50)
      return state.SkipWithError("the cuts killed fewer than 50 enemies");
    cutFrames.ms.push_back(ms);
    nextFrames.ms.push_back(run.timedFrame());
    nextFrames.addPhases(run.engine().profile);
    state.SetIterationTime(std::max(ms, nextFrames.ms.back()) / 1000);
  }
  cutFrames.report(state);
  state.counters["next_mean_ms"] =
      std::accumulate(nextFrames.ms.begin(), nextFrames.ms.end(), 0.0) /
      double(std::max<size_t>(1, nextFrames.ms.size()));
  state.counters["next_worst_ms"] = *std::max_element(nextFrames.ms.begin(), nextFrames.ms.end());
}
BENCHMARK(BM_MassCut)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Loading the game scene on level 8 with 200 enemies: the scene load (the level template and its
// inserts cloned), the extra enemies cloned in, and the first frame.
void BM_LoadWithEnemies(benchmark::State& state) {
  GameRun run;
  if (!run.error().empty() || !run.startLevel())
    return state.SkipWithError("level 8 did not start");
  FrameTimes loads;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string error = run.engine().loadSceneNow(0);
    const bool added = error.empty() && run.addEnemiesUpTo(int(state.range(0)));
    run.engine().step(kFrame);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!added) return state.SkipWithError("the scene did not load with that many enemies");
    loads.ms.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  loads.report(state);
}
BENCHMARK(BM_LoadWithEnemies)
    ->Arg(12)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
