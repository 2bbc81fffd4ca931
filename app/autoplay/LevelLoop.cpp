#include "app/autoplay/LevelLoop.h"

#include "game/flow/LevelResults.h"
#include "game/flow/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UIText.h"

namespace arc::autoplay {
namespace {

constexpr double kTapRepeat = 0.5;  // real seconds between taps on the same screen
constexpr double kReloadWait = 5;   // real seconds for the result control to reload
constexpr double kStartWait = 60;   // real seconds for the start control to show

}  // namespace

LevelLoop::LevelLoop(Engine& engine, const LoopSettings& settings)
    : engine_(engine),
      settings_(settings),
      hands_(makeHands(settings.mode)),
      stuck_(settings.stuck) {
  level_ = settings.first;
}

void LevelLoop::putSaveAt(int level) {
  // As a save that has reached this level: the next scene load plays it.
  engine_.store.setInt("Level", level);
  engine_.store.setInt("CurrentScene", 0);
  engine_.store.save();
}

void LevelLoop::prepareSave() {
  // The same start on every run: no gold, no upgrades, no levels remembered.
  for (const char* key : {"Gold", "UpgradeLevel", "prevLvl", "prevLvl1", "prevLvl2"})
    engine_.store.setInt(key, 0);
  putSaveAt(settings_.first);
}

bool LevelLoop::tapControl(const char* name) {
  Vec2 at;
  if (!eyes_.controlShown(engine_, name, at)) return false;
  if (lastTap_ >= 0 && real_ - lastTap_ < kTapRepeat) return true;
  finger_.tap(at);
  lastTap_ = real_;
  return true;
}

void LevelLoop::newScene() {
  loads_ = engine_.loadsDone();
  eyes_.forget();
  finger_.lift();
  hands_->reset();
  resultsSeen_ = levelResults().size();
  lastTap_ = -1;
  pricePaid_ = -1;
  if (phase_ != Phase::Done) phase_ = Phase::Waiting;
  frames_ = 0;
  sceneAt_ = real_;
}

// The consent panel of a first launch, the pause panel and a full-screen ad come before
// anything else.
bool LevelLoop::answerOverlays() {
  if (tapControl("Accept") || tapControl("ResumeButton")) return true;
  Vec2 at;
  if (!eyes_.controlShown(engine_, "CloseButton", at)) return false;
  Node* label = engine_.scene().findByName("CloseLabel");
  const auto* text = label ? label->getComponent<UIText>() : nullptr;
  if (text && text->text == "X") tapControl("CloseButton");
  return true;  // an ad is on screen: nothing else can be touched
}

// On the start screen, before the start control: one upgrade a tap, as many as the gold buys.
// The tap pause lets the screen show the new gold and price before the next look; a price that
// stays the same after a tap means the tap bought nothing, and the start control comes next.
bool LevelLoop::buyUpgrade() {
  if (lastTap_ >= 0 && real_ - lastTap_ < kTapRepeat) return true;
  Vec2 at;
  int price = 0;
  if (!eyes_.upgradeAffordable(engine_, at, price) || price == pricePaid_) return false;
  finger_.tap(at);
  lastTap_ = real_;
  pricePaid_ = price;
  return true;
}

void LevelLoop::waitForStart() {
  if (SceneController::levelActive) {
    phase_ = Phase::Playing;
    stuck_.start(engine_.time.time, SceneController::progress, SceneController::kills);
    return;
  }
  if (buyUpgrade()) return;
  if (!tapControl("StartButton") && real_ - sceneAt_ > kStartWait) {
    // No start control ever came up.
    record("stuck", 0, 0, -1);
    next(false);
  }
}

void LevelLoop::play() {
  if (!SceneController::levelActive) {
    phase_ = Phase::Ended;
    finger_.release();
    return;
  }
  const double now = engine_.time.time;
  hands_->play(eyes_.sight(), finger_, now);
  if (!stuck_.frame(now, settings_.frameSeconds, SceneController::progress, SceneController::kills))
    return;
  const SceneController* sc = engine_.scene().findFirst<SceneController>();
  record("stuck", sc ? sc->roundedTime : 0, SceneController::kills, sc ? sc->currentScene : -1);
  next(false);
}

void LevelLoop::readResult() {
  if (levelResults().size() <= resultsSeen_) return;
  const LevelResult& r = levelResults().back();
  const bool won = r.result == "win";
  // The result screen's own control leads on.
  Vec2 at;
  if (!eyes_.controlShown(engine_, won ? "NextButton" : "RetryButton", at)) return;
  resultsSeen_ = levelResults().size();
  record(won ? "win" : "loss", r.time, r.kills, r.slot);
  next(won);
}

void LevelLoop::record(const std::string& result, int seconds, int kills, int slot) {
  ++tries_;
  Attempt a;
  a.level = level_;
  a.slot = slot;
  a.mode = settings_.mode;
  a.result = result;
  a.tries = tries_;
  a.seconds = seconds;
  a.kills = kills;
  a.frames = frames_;
  attempts_.push_back(a);
  log::info("autoplay: ", describe(a));
}

void LevelLoop::next(bool won) {
  const bool giveUp = !won && tries_ >= settings_.tries;
  if (won || giveUp) {
    if (level_ >= settings_.last) {
      phase_ = Phase::Done;
      return;
    }
    ++level_;
    tries_ = 0;
    if (giveUp) putSaveAt(level_);  // move on as a save at the next level would
  }
  phase_ = Phase::Reloading;
  lastTap_ = -1;
  leaveBy_ = won ? "NextButton" : "RetryButton";
  leftAt_ = real_;
  // A stuck level has no result screen: relaunch the game.
  if (!tapControl(leaveBy_)) engine_.loadScene(0);
}

void LevelLoop::reload() {
  tapControl(leaveBy_);
  if (real_ - leftAt_ > kReloadWait) engine_.loadScene(0);
}

void LevelLoop::frame() {
  if (engine_.loadsDone() != loads_) newScene();
  ++frames_;
  real_ += settings_.frameSeconds;
  eyes_.look(engine_);
  if (phase_ != Phase::Done && !answerOverlays()) {
    switch (phase_) {
      case Phase::Waiting:
        waitForStart();
        break;
      case Phase::Playing:
        play();
        break;
      case Phase::Ended:
        readResult();
        break;
      case Phase::Reloading:
        reload();
        break;
      case Phase::Done:
        break;
    }
  }
  finger_.feed(engine_);
}

}  // namespace arc::autoplay
