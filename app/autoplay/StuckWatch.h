#pragma once
// Notices an attempt that goes nowhere. Progress is a step along the level's path or a kill;
// without one for a minute of game time the attempt is stuck. Game time can stand still or
// crawl (the game paused, a slow motion that never lets go), so real time counts too: the
// seconds the frames took, which keep running whatever the game's clocks do.
namespace arc::autoplay {

struct StuckLimits {
  double gameWithoutProgress = 60;  // game seconds
  double realWithoutProgress = 90;  // real seconds: the game stands still
  double gameInAll = 300;           // game seconds of one attempt, progress or not
  double realInAll = 600;           // real seconds of one attempt: the game crawls
};

class StuckWatch {
 public:
  explicit StuckWatch(const StuckLimits& limits = {}) : limits_(limits) {}
  // An attempt starts at this game time with this progress and these kills.
  void start(double gameTime, int progress, int kills);
  // One frame that took `realSeconds`; true once the attempt counts as stuck.
  bool frame(double gameTime, double realSeconds, int progress, int kills);

 private:
  StuckLimits limits_;
  double startedAt_ = 0, progressAt_ = 0;  // game time
  double real_ = 0, realAtProgress_ = 0;   // real seconds since the start
  int progress_ = 0, kills_ = 0;
};

}  // namespace arc::autoplay
