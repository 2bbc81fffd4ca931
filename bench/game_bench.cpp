// Whole-game frame costs: the shipped game scene playing level 8 (four guards, two drones and a
// helicopter), headless, with fixed 1/60 s frames and a fixed seed, driven through the engine's
// input like a player would. Each benchmark iteration is one measured frame (or one reload) in
// manual time, so the Time column is the mean; the counters give mean and worst in milliseconds.
//
// This machine (15 cores, RelWithDebInfo, load average 0.9 / 3.0 / 7.3 when measured), against
// the 16.7 ms budget of a 60 fps frame:
//   walking frame                   mean 0.99 ms, worst 1.56 ms
//   standing at a guarded waypoint  mean 1.06 ms, worst 1.25 ms
//   the frame a shuriken cuts a guard  1.34 ms (worst 1.45 ms; worst frame of the throw 1.70 ms)
//   RestartScene -> new scene ready (load frame + first frame)  mean 8.7 ms, worst 9.3 ms
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "game/GameModule.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkSettings.h"

namespace arc {
namespace {

constexpr float kFrame = 1.0f / 60;
// With seed 1 every guard is still standing when the player reaches them (with seed 8 a barrel
// camp's barrel goes off by itself before the start tap and takes its guards with it).
constexpr uint64_t kSeed = 1;
constexpr int kLevel = 8;

// Per-frame wall times of one benchmark, reported as counters.
struct FrameTimes {
  std::vector<double> ms;

  void report(benchmark::State& state) const {
    if (ms.empty()) return;
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["budget_ms"] = 1000.0 / 60;
  }
};

// One headless run of the shipped game on a fresh save folder whose record says level 8 and
// holds the consent choice, so no dialog stands between launch and the start button.
class GameRun {
 public:
  GameRun() {
    static const bool registered = (registerAllComponents(), true);
    (void)registered;
    log::setStderr(false);
    saveDir_ = (std::filesystem::temp_directory_path() / "arcblade-game-bench").string();
    std::filesystem::remove_all(saveDir_);
    std::filesystem::create_directories(saveDir_);
    random().seed(kSeed);
    SceneController::levelActive = false;
    engine_ = std::make_unique<Engine>();
    engine_->store.open(saveDir_);
    engine_->store.setInt("Level", kLevel);
    engine_->store.setInt("Consent1", 1);
    engine_->store.save();
    std::string error;
    sdk_ = LocalSdk::create(kSdkSettingsPath, error);
    if (!sdk_) {
      error_ = error;
      return;
    }
    sdk_->install(*engine_, Browser::Mode::Record);
    engine_->buildScenes = {"scenes/game.json"};
    engine_->onInput = [this](Engine& e) { script_.feed(e); };
    error_ = engine_->loadSceneNow(0);
  }
  ~GameRun() {
    engine_.reset();  // the scene's last hooks may still reach the SDK stand-ins
    sdk_.reset();
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  const std::string& error() const { return error_; }
  Engine& engine() { return *engine_; }
  SceneController* controller() { return engine_->scene().findFirst<SceneController>(); }
  PlayerController* player() { return engine_->scene().findFirst<PlayerController>(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_->step(kFrame);
  }
  double timedFrame() {
    const auto t0 = std::chrono::steady_clock::now();
    engine_->step(kFrame);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  // Pointer events land on the next frame, one per frame in the order given.
  void queue(ScriptedEvent::Action action, const std::string& control, Vec2 pixels = Vec2(0)) {
    ScriptedEvent e;
    e.frame = engine_->time.frameCount + 1 + queued_++;
    e.action = action;
    e.control = control;
    e.position = pixels;
    script_.add(e);
  }

  // Waits out the fade-in, taps start and lets the player set off. False when the level did
  // not start.
  bool startLevel() {
    frames(150);
    queue(ScriptedEvent::Action::Tap, "StartButton");
    frames(10);
    queued_ = 0;
    return SceneController::levelActive && SceneController::level == kLevel;
  }

  bool standingGuarded() {
    PlayerController* p = player();
    return p && p->stopped && !p->enemiesInRange.empty() && p->closestEnemy;
  }

  // Plays until the player stops at a waypoint with guards in range. False if it never does.
  bool walkToGuardedWaypoint(int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && SceneController::levelActive; ++i) {
      if (standingGuarded()) return true;
      frames(1);
    }
    return false;
  }

  // A straight throw at the chest of the guard the player is facing: press on it, release on
  // the same spot two frames later.
  bool throwAtClosestGuard() {
    Node* guard = player()->closestEnemy.get();
    Node* chest = guard ? guard->findDeep("Chest") : nullptr;
    Camera* camera = Camera::main();
    if (!chest || !camera) return false;
    const Vec3 screen = camera->worldToScreenPoint(chest->position());
    const Vec2 at(screen.x, screen.y);
    queue(ScriptedEvent::Action::Press, "", at);
    queue(ScriptedEvent::Action::Move, "", at);
    queue(ScriptedEvent::Action::Release, "", at);
    queued_ = 0;
    return true;
  }

  // Metres the living guards' roots moved along the ground since the last call.
  double guardsMoved() {
    double moved = 0;
    std::vector<Vec3> now;
    for (EnemyController* e : engine_->scene().findAll<EnemyController>()) {
      if (e->dead) continue;
      now.push_back(e->node().position());
    }
    for (size_t i = 0; i < std::min(now.size(), lastGuards_.size()); ++i)
      moved += double(length(now[i] - lastGuards_[i]));
    lastGuards_ = now;
    return moved;
  }

 private:
  std::string saveDir_;
  std::string error_;
  std::unique_ptr<LocalSdk> sdk_;
  std::unique_ptr<Engine> engine_;
  InputScript script_;
  int queued_ = 0;
  std::vector<Vec3> lastGuards_;
};

// Level 8 running and the player between waypoints.
void BM_FrameWalking(benchmark::State& state) {
  GameRun run;
  if (!run.error().empty() || !run.startLevel())
    return state.SkipWithError("level 8 did not start");
  FrameTimes times;
  for (auto _ : state) {
    if (run.player()->stopped || !SceneController::levelActive)
      return state.SkipWithError("the player stopped before the walk was measured");
    times.ms.push_back(run.timedFrame());
    state.SetIterationTime(times.ms.back() / 1000);
  }
  times.report(state);
}
BENCHMARK(BM_FrameWalking)->UseManualTime()->Iterations(90)->Unit(benchmark::kMillisecond);

// Standing at the first guarded waypoint while the guards move; no throws, so they keep coming.
void BM_FrameAtGuardedWaypoint(benchmark::State& state) {
  GameRun run;
  if (!run.error().empty() || !run.startLevel() || !run.walkToGuardedWaypoint())
    return state.SkipWithError("the player never stood at a guarded waypoint");
  run.guardsMoved();
  FrameTimes times;
  for (auto _ : state) {
    if (!run.standingGuarded() || !SceneController::levelActive)
      return state.SkipWithError("the player left the waypoint or the level ended");
    times.ms.push_back(run.timedFrame());
    state.SetIterationTime(times.ms.back() / 1000);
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
    if (!run.error().empty() || !run.startLevel() || !run.walkToGuardedWaypoint() ||
        !run.throwAtClosestGuard())
      return state.SkipWithError("no guard to throw at");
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

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
