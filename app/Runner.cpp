#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "game/GameModule.h"
#include "game/audio/Sfx.h"
#include "game/audio/SoundSettings.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/math/Random.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

namespace arc::app {
namespace fs = std::filesystem;

namespace {
// A recording made under --mode names the mode; its replay plays it unless told otherwise.
std::string recordedMode(Options& o) {
  if (o.mode) return "";
  std::ifstream in(o.inputScript);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("mode")) return "";
  const nlohmann::json& name = doc["mode"];
  o.mode = name.is_string() ? parseControlMode(name.get<std::string>()) : std::nullopt;
  if (!o.mode) return o.inputScript + ": at /mode: expected trajectory, drawing or balloon";
  return "";
}

// Probes a file for writing without leaving an empty one behind when the run fails later.
bool canBeWritten(const std::string& path) {
  std::error_code ec;
  bool existed = fs::exists(path, ec);
  bool writable = bool(std::ofstream(path, std::ios::app));
  if (writable && !existed) fs::remove(path, ec);
  return writable;
}
}  // namespace

std::string settleRunOptions(Options& o) {
  if (!o.inputScript.empty()) {
    InputScript script;
    std::string err;
    if (!script.load(o.inputScript, err)) return err;
    if (script.seed && !o.seedGiven) o.seed = *script.seed, o.seedGiven = true;
    if (script.fixedDt && !o.fixedDtGiven) o.fixedDt = *script.fixedDt, o.fixedDtGiven = true;
    if (script.screen && !o.sizeGiven) {
      o.width = script.screen->first;
      o.height = script.screen->second;
    }
    if (std::string e = recordedMode(o); !e.empty()) return e;
  }
  if (!o.seedGiven) o.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  // A recording that cannot be written is known before the session, not after it.
  if (!o.recordFile.empty() && !canBeWritten(o.recordFile))
    return o.recordFile + ": cannot be written (--record)";
  return "";
}

std::string setUpEngine(Engine& engine, const Options& o, std::unique_ptr<LocalSdk>& sdk) {
  if (!o.assets.empty()) Assets::instance().setRoot(fs::absolute(o.assets).string());
  std::string save = o.saveDir.empty() ? defaultSaveFolder() : o.saveDir;
  std::error_code ec;
  fs::create_directories(save, ec);
  if (ec) return "cannot create the save folder " + save + ": " + ec.message();
  // Known before the session, once the save folder that often holds it is there.
  if (!o.reportFile.empty() && !canBeWritten(o.reportFile))
    return o.reportFile + ": cannot be written (--report)";
  if (!log::openFile(save + "/arcblade.log")) return "cannot write the log file in " + save;
  engine.store.open(save);
  random().seed(o.seed);
  registerAllComponents();
  if (std::string physicsError; !loadPhysicsSettings(kPhysicsSettingsPath, physicsError))
    return physicsError;
  std::string sdkError;
  sdk = LocalSdk::create(kSdkSettingsPath, sdkError);
  if (!sdk) return sdkError;
  // Headless runs never start a browser; they record what would have been opened.
  sdk->install(engine, o.headless ? Browser::Mode::Record : Browser::Mode::Launch);
  std::string scene = o.scene.empty() ? "scenes/game.json" : fs::absolute(o.scene).string();
  engine.buildScenes = {scene};
  if (!fs::exists(Assets::instance().resolve(scene)))
    return "scene file not found: " + Assets::instance().resolve(scene);
  return "";
}

namespace {

nlohmann::json frameStats(std::vector<double>& ms) {
  if (ms.empty()) return nlohmann::json::object();
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  double sum = std::accumulate(sorted.begin(), sorted.end(), 0.0);
  auto pct = [&](double p) {
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
  };
  return {{"mean", sum / double(sorted.size())},
          {"min", sorted.front()},
          {"median", pct(0.5)},
          {"p95", pct(0.95)},
          {"max", sorted.back()}};
}

// Mean and worst milliseconds of each frame phase over the run.
nlohmann::json phaseStats(const FrameProfile& profile) {
  nlohmann::json mean = nlohmann::json::object(), worst = nlohmann::json::object();
  const FrameProfile::Phases m = profile.mean();
  for (size_t i = 0; i < kFramePhaseCount; ++i) {
    mean[phaseName(FramePhase(i))] = m[i];
    worst[phaseName(FramePhase(i))] = profile.worst()[i];
  }
  return {{"frames", profile.frames()}, {"mean", mean}, {"worst", worst}};
}

// The mode the scene's player plays, or null without a player.
nlohmann::json sceneControlMode(Scene& scene) {
  if (PlayerController* player = scene.findFirst<PlayerController>(true))
    return controlModeName(controlModeOf(*player));
  return nullptr;
}

}  // namespace

namespace {

// Loads --input (if any) and feeds it to the engine each frame. False after printing why.
bool attachInputScript(Engine& engine, const Options& o, InputScript& script) {
  if (o.inputScript.empty()) return true;
  std::string err;
  if (!script.load(o.inputScript, err)) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return false;
  }
  engine.onInput = [&script](Engine& e) { script.feed(e); };
  return true;
}

// With --record, every input event of the run is written down from the first frame on (the
// window knows its screen size only then); the file is written at the end.
void attachRecorder(Engine& engine, std::optional<InputRecorder>& recorder, const Options& o,
                    float frameTime) {
  if (o.recordFile.empty()) return;
  engine.onInputQueued = [&recorder, &o, frameTime](const Engine& e) {
    if (!recorder) {
      recorder.emplace(o.seed, frameTime, e.screenWidth, e.screenHeight);
      if (o.mode) recorder->note("mode", controlModeName(*o.mode));
    }
    recorder->capture(e);
  };
}

bool saveRecording(Engine& engine, const std::optional<InputRecorder>& recorder, const Options& o) {
  engine.onInputQueued = nullptr;
  if (!recorder) return true;
  std::string err;
  if (recorder->save(o.recordFile, err)) {
    log::info("input recorded: ", o.recordFile, " (", recorder->eventCount(), " events)");
    return true;
  }
  std::fprintf(stderr, "arcblade: %s\n", err.c_str());
  return false;
}

// The window plays sound; a device that cannot open leaves the game silent, not stopped.
void openSound(const Engine& engine, const Options& o) {
  std::string err;
  if (!audio().open(err)) {
    log::warn(err, "; playing without sound");
    return;
  }
  soundSettings::apply(engine.store, o.mute);
  if (o.noMusic) audio().setMusicOn(false);
  sfx::makeGameSounds();
}

}  // namespace

std::string loadGameScene(Engine& engine, const Options& o) {
  if (std::string err = engine.loadSceneNow(0); !err.empty()) return err;
  if (!o.mode) return "";
  const ControlMode mode = *o.mode;
  if (std::string err = applyControlMode(engine.scene(), mode); !err.empty())
    return std::string("--mode ") + controlModeName(mode) + ": " + err;
  // Every reload (next level, retry) plays the same mode, or the one the player chose since.
  controlModeOverride() = mode;
  engine.sceneLoadedListeners.push_back([](Scene& scene) {
    if (!controlModeOverride()) return;
    if (std::string err = applyControlMode(scene, *controlModeOverride()); !err.empty())
      log::error(err);
  });
  return "";
}

bool writeRunReport(Engine& engine, const Options& o, int frames, std::vector<double>& ms,
                    const nlohmann::json& extra) {
  nlohmann::json report = {
      {"frames", frames},
      {"fixedDt", o.fixedDt},
      {"seed", o.seed},
      {"scene", engine.buildScenes[0]},
      {"frameTimeMs", frameStats(ms)},
      {"framePhasesMs", phaseStats(engine.profile)},
      {"time",
       {{"scaled", engine.time.time},
        {"unscaled", engine.time.unscaledTime},
        {"timeScale", engine.time.timeScale}}},
      {"sceneLoads", engine.loadsDone()},
      {"controlMode", sceneControlMode(engine.scene())},
      {"saveFolder", engine.store.folder()},
      {"files",
       {{"store", engine.store.filePath()}, {"log", engine.store.folder() + "/arcblade.log"}}},
  };
  report.update(buildReportSections());
  if (extra.is_object()) report.update(extra);
  std::ofstream out(o.reportFile);
  if (out) out << report.dump(2) << "\n";
  out.close();  // a full disk shows only when the last bytes go out
  if (!out) {
    std::fprintf(stderr, "arcblade: cannot write the report %s\n", o.reportFile.c_str());
    return false;
  }
  return true;
}

namespace {

// The window's own loop steps the game: each frame's time is read at the next input phase, from
// the latest frames only, so a long session keeps a flat memory.
class WindowFrameTimes {
 public:
  static constexpr size_t kKept = 36000;
  void attach(Engine& engine) {
    std::function<void(Engine&)> next = std::move(engine.onInput);
    engine.onInput = [this, next = std::move(next)](Engine& e) {
      if (e.profile.frames() > 0) keep(e.profile.lastFrameMs());
      if (next) next(e);
    };
  }
  std::vector<double> latest() const { return ms_; }

 private:
  void keep(double ms) {
    if (ms_.size() < kKept)
      ms_.push_back(ms);
    else
      ms_[count_ % kKept] = ms;
    ++count_;
  }
  std::vector<double> ms_;
  size_t count_ = 0;
};

}  // namespace

int runWindowed(Engine& engine, const Options& o) {
  if (std::string err = loadGameScene(engine, o); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  WindowOptions w;
  w.frames = o.frames;
  if (o.sizeGiven) w.width = o.width, w.height = o.height;
  w.screenshot = o.screenshot;
  w.screenshotFolder = engine.store.folder();
  // A recorded session steps by a fixed frame time, so that its replay matches frame by frame.
  if (o.fixedDtGiven || !o.recordFile.empty()) w.fixedDt = o.fixedDt;
  InputScript script;
  if (!attachInputScript(engine, o, script)) return 2;
  WindowFrameTimes times;
  if (!o.reportFile.empty()) times.attach(engine);
  openSound(engine, o);
  std::optional<InputRecorder> recorder;
  attachRecorder(engine, recorder, o, w.fixedDt);
  int code = runWindow(engine, w);
  audio().close();
  if (!saveRecording(engine, recorder, o)) return 2;
  if (code != 0 || o.reportFile.empty()) return code;
  std::vector<double> ms = times.latest();
  // Without a fixed step each frame took the real time it lasted.
  const nlohmann::json window = {{"window", true},
                                 {"fixedDt", w.fixedDt > 0 ? nlohmann::json(w.fixedDt) : nullptr}};
  return writeRunReport(engine, o, int(engine.time.frameCount), ms, window) ? 0 : 2;
}

int runHeadless(Engine& engine, const Options& o) {
  engine.screenWidth = o.width;
  engine.screenHeight = o.height;
  InputScript script;
  if (!attachInputScript(engine, o, script)) return 2;
  if (std::string err = loadGameScene(engine, o); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  std::optional<InputRecorder> recorder;
  attachRecorder(engine, recorder, o, o.fixedDt);
  std::vector<double> ms;
  ms.reserve(size_t(o.frames));
  for (int i = 0; i < o.frames && !engine.quitRequested; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    engine.step(o.fixedDt);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (!saveRecording(engine, recorder, o)) return 2;
  if (!o.screenshot.empty() && !saveScreenshot(o.screenshot)) {
    std::fprintf(stderr, "arcblade: could not write the screenshot %s\n", o.screenshot.c_str());
    return 2;
  }
  if (!o.reportFile.empty() && !writeRunReport(engine, o, int(ms.size()), ms, {})) return 2;
  return 0;
}

}  // namespace arc::app
