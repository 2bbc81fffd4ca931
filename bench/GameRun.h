#pragma once
// A headless run of the shipped game for the whole-game benchmarks: level 8 from a fresh save,
// fixed 1/60 s frames, a fixed seed, driven through the engine's input like a player would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/GameModule.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/math/Random.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkSettings.h"

namespace arc::bench {

inline constexpr float kFrame = 1.0f / 60;
// With seed 1 every guard is still standing when the player reaches them (with seed 8 a barrel
// camp's barrel goes off by itself before the start tap and takes its guards with it).
inline constexpr uint64_t kSeed = 1;
inline constexpr int kLevel = 8;

// Per-frame wall times (and, when the program counts them, heap allocations) of one
// benchmark, reported as counters.
struct FrameTimes {
  std::vector<double> ms;
  std::vector<long> allocations;
  std::array<double, kFramePhaseCount> phaseTotals{};

  void addPhases(const FrameProfile& profile) {
    for (size_t i = 0; i < kFramePhaseCount; ++i)
      phaseTotals[i] += profile.last()[i];
  }

  void report(benchmark::State& state) const {
    if (ms.empty()) return;
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["budget_ms"] = 1000.0 / 60;
    for (size_t i = 0; i < kFramePhaseCount; ++i)
      if (phaseTotals[i] > 0)
        state.counters[std::string(phaseName(FramePhase(i))) + "_ms"] =
            phaseTotals[i] / double(ms.size());
    if (allocations.empty()) return;
    state.counters["allocs_per_frame"] =
        double(std::accumulate(allocations.begin(), allocations.end(), 0L)) /
        double(allocations.size());
    state.counters["allocs_worst_frame"] =
        double(*std::max_element(allocations.begin(), allocations.end()));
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
    // One folder per process: benchmarks of several worktrees may run at once on this machine.
    saveDir_ = (std::filesystem::temp_directory_path() /
                ("arcblade-game-bench-" + std::to_string(::getpid())))
                   .string();
    std::filesystem::remove_all(saveDir_);
    std::filesystem::create_directories(saveDir_);
    random().seed(kSeed);
    SceneController::levelActive = false;
    // As the game starts: without the layer matrix every layer meets every other, and the
    // guards of a level fall through its ground.
    if (std::string physicsError; !loadPhysicsSettings(kPhysicsSettingsPath, physicsError)) {
      error_ = physicsError;
      return;
    }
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
    std::error_code ec;
    std::filesystem::remove_all(saveDir_, ec);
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

  // Starts the level and walks to its first guarded waypoint: "" there, or what went wrong.
  std::string toGuardedWaypoint() {
    if (!error_.empty()) return error_;
    if (!startLevel()) return "level " + std::to_string(kLevel) + " did not start";
    if (walkToGuardedWaypoint()) return "";
    return SceneController::levelActive
               ? "the player never stood at a guarded waypoint"
               : "the level ended before the player stood at a guarded waypoint";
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

  int livingEnemies() {
    int n = 0;
    for (EnemyController* e : engine_->scene().findAll<EnemyController>())
      if (!e->dead && !e->animal) ++n;
    return n;
  }

  // Clones of the shipped enemy prefab on rings 2 m apart around the player (the spacing of the
  // level's own guards), facing it, each on the ground found by a ray from above, until `total`
  // enemies live. Those within 16 m come for the player; the rest stand guard. False if they
  // do not fit.
  bool addEnemiesUpTo(int total) {
    std::string error;
    Node* prefab = Assets::instance().loadTemplate("prefabs/enemy.json", error);
    PlayerController* p = player();
    if (!prefab || !p) return false;
    const Vec3 centre = p->node().position();
    const int missing = total - livingEnemies();
    // All the spots first, then all the clones: a level load clones its enemies without a
    // query between them (each query would sync the world with the clones so far).
    std::vector<Vec3> spots;
    constexpr float kSpacing = 2;
    for (float radius = 4; radius < 80 && int(spots.size()) < missing; radius += kSpacing) {
      const int around = int(2 * kPi * radius / kSpacing);
      for (int i = 0; i < around && int(spots.size()) < missing; ++i) {
        const float a = 2 * kPi * float(i) / float(around);
        Vec3 spot = centre + Vec3(std::sin(a), 0, std::cos(a)) * radius;
        RaycastHit ground;
        const Ray down{spot + Vec3(0, 30, 0), Vec3(0, -1, 0)};
        if (Physics::raycast(down, ground, 60, 1u, QueryTriggers::Ignore))
          spots.push_back(ground.point);
      }
    }
    for (const Vec3& at : spots) {
      const Vec3 toPlayer = centre - at;
      engine_->scene().instantiate(*prefab, at, lookRotation(Vec3(toPlayer.x, 0, toPlayer.z), kUp));
    }
    return int(spots.size()) >= missing;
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

}  // namespace arc::bench
