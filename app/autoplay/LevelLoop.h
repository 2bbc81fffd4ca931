#pragma once
// The autoplayer's way through the game: it answers the consent panel and closes ads like a
// person, resumes from the pause panel, buys the upgrade on the start screen while the gold
// shown covers its price, taps the start control, plays with its hands, reads the
// result screen, taps the next level's control after a win or retry after a loss (three tries a
// level), and gives up on a stuck attempt (StuckWatch) by relaunching the game.
//
// The hands see only what the eyes see. The loop itself is the referee: it reads the level's
// result, timer, kills and path progress from the game to write them down and to notice a
// stuck attempt, never to play.
#include <memory>
#include <vector>

#include "app/autoplay/AutoplayReport.h"
#include "app/autoplay/Eyes.h"
#include "app/autoplay/Finger.h"
#include "app/autoplay/Hands.h"
#include "app/autoplay/StuckWatch.h"

namespace arc::autoplay {

struct LoopSettings {
  ControlMode mode = ControlMode::Trajectory;
  int first = 1, last = 1;  // level numbers, inclusive
  int tries = 3;            // attempts a level gets
  StuckLimits stuck;
  // Real seconds a frame takes (the headless runner's fixed step): the loop's own clock, which
  // runs on while the game's clocks stand (paused) or crawl.
  double frameSeconds = 1.0 / 60;
};

class LevelLoop {
 public:
  LevelLoop(Engine& engine, const LoopSettings& settings);
  // Puts the save at the first level; call before the game scene loads.
  void prepareSave();
  // One frame of the player, at the engine's input phase.
  void frame();
  bool done() const { return phase_ == Phase::Done; }
  const std::vector<Attempt>& attempts() const { return attempts_; }
  bool allWon() const { return everyLevelWon(attempts_, settings_.first, settings_.last); }

 private:
  enum class Phase { Waiting, Playing, Ended, Reloading, Done };

  void newScene();
  bool answerOverlays();
  void waitForStart();
  bool buyUpgrade();
  void play();
  void readResult();
  void record(const std::string& result, int seconds, int kills, int slot);
  void next(bool won);
  void reload();
  void putSaveAt(int level);
  bool tapControl(const char* name);

  Engine& engine_;
  LoopSettings settings_;
  Eyes eyes_;
  Finger finger_;
  std::unique_ptr<Hands> hands_;
  std::vector<Attempt> attempts_;

  Phase phase_ = Phase::Waiting;
  int level_ = 0;  // the level being played
  int tries_ = 0;  // attempts at it so far
  int loads_ = -1;
  int frames_ = 0;  // of this attempt
  size_t resultsSeen_ = 0;
  double real_ = 0;           // real seconds since the run started
  double lastTap_ = -1;       // real seconds
  int pricePaid_ = -1;        // the upgrade price last tapped on this screen
  const char* leaveBy_ = "";  // the result control that reloads the scene
  double leftAt_ = 0;         // real seconds
  double sceneAt_ = 0;        // real seconds when this scene loaded
  StuckWatch stuck_;
};

}  // namespace arc::autoplay
