/*
 * Plays a range of levels without a window and turns the outcome into console lines, an optional
 * screenshot, an optional report and an exit code. The LevelLoop acts from the engine's input
 * hook, once per step, while runAutoplay times the steps and samples memory around it. The save is
 * prepared before the scene loads, and the hook is removed before the loop it points to goes away.
 */
#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "app/Runner.h"
#include "app/autoplay/LevelLoop.h"
#include "game/flow/SceneController.h"
#include "platform/render/Screenshot.h"

namespace arc::app {
namespace {

// At the default frame time of 1/60 s this is ten minutes of game time.
constexpr size_t kTimedFrames = 36000;

// The number of level templates of the game scene (loads it once to look).
int levelTemplateCount(Engine& engine, std::string& error) {
  error = engine.loadSceneNow(0);
  if (!error.empty()) return 0;
  const SceneController* sc = engine.scene().findFirst<SceneController>();
  // A missing controller and an empty level list both set the error, so the caller never goes on
  // with an empty range.
  if (!sc || int(sc->allLevels.size()) == 0)
    error = "the game scene has no SceneController with levels";
  return sc ? int(sc->allLevels.size()) : 0;
}

// The process's resident memory in kilobytes (0 where /proc is not there).
long residentKB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // The second field of statm counts pages: with 4096-byte pages, 250 of them make 1000 KB.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Needs at least one sample, the one from the start. Samples 100, 120, 110 give start 100, end
// 110, max 120 and a per-attempt list of 120, 110.
nlohmann::json memoryJson(const std::vector<long>& kb) {
  return {{"startKB", kb.front()},
          {"endKB", kb.back()},
          {"maxKB", *std::max_element(kb.begin(), kb.end())},
          {"afterEachAttemptKB", std::vector<long>(kb.begin() + 1, kb.end())}};
}

int failSetUp(const std::string& error) {
  std::fprintf(stderr, "arcblade: %s\n", error.c_str());
  return 2;
}

}  // namespace

std::string autoplaySaveDir() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() /
                       ("arcblade-autoplay-" + std::to_string(std::uint64_t(::getpid())));
  std::error_code ec;
  // Clears what an earlier process with the same id may have left. A second call during a run
  // would delete the folder in use.
  fs::remove_all(dir, ec);
  return dir.string();
}

int runAutoplay(Engine& engine, const Options& o) {
  engine.screenWidth = o.width;
  engine.screenHeight = o.height;
  autoplay::LoopSettings settings;
  settings.mode = *o.autoplay;
  settings.first = o.levelsFirst;
  settings.last = o.levelsLast;
  settings.frameSeconds = o.fixedDt;
  if (o.levelsAll) {
    std::string error;
    settings.first = 1;
    settings.last = levelTemplateCount(engine, error);
    if (!error.empty()) return failSetUp(error);
  }
  autoplay::LevelLoop loop(engine, settings);
  loop.prepareSave();
  // With all levels chosen this is the second load, so that play begins after the save is
  // prepared.
  if (std::string error = loadGameScene(engine, o); !error.empty()) return failSetUp(error);
  engine.onInput = [&loop](Engine&) { loop.frame(); };

  // Frame times of the latest frames only, so a long soak keeps a flat memory.
  std::vector<double> ms(kTimedFrames, 0.0);
  std::vector<long> memory{residentKB()};  // at the start and after every attempt
  int frames = 0;
  while (!loop.done() && !engine.quitRequested && (o.frames <= 0 || frames < o.frames)) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.step(o.fixedDt);
    // Once full, the buffer wraps: frame 36000 overwrites slot 0. The order is then lost, which
    // frameStats does not mind because it sorts.
    ms[size_t(frames) % kTimedFrames] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
    // Keeps one sample more than there are attempts, so a new sample is taken only when an attempt
    // has been added.
    if (loop.attempts().size() + 1 > memory.size()) memory.push_back(residentKB());
  }
  // A run shorter than the buffer drops its unused zeros, which would otherwise pull the
  // statistics down.
  ms.resize(std::min(ms.size(), size_t(frames)));
  engine.onInput = nullptr;
  for (const autoplay::Attempt& a : loop.attempts())
    std::printf("%s\n", autoplay::describe(a).c_str());
  // The last frame, e.g. of a run cut short by --frames in the middle of a level.
  if (!o.screenshot.empty() && !saveScreenshot(o.screenshot)) {
    std::fprintf(stderr, "arcblade: could not write the screenshot %s\n", o.screenshot.c_str());
    return 2;
  }
  if (!o.reportFile.empty() &&
      !writeRunReport(
          engine, o, frames, ms,
          {{"autoplay", autoplay::attemptsJson(loop.attempts())}, {"memory", memoryJson(memory)}}))
    return 2;
  return loop.allWon() ? 0 : 1;
}

}  // namespace arc::app
