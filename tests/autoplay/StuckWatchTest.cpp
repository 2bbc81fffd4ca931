// When an attempt counts as stuck: no progress for a minute of game time, or for a long real
// time while the game's clock stands or crawls; with progress, only at the attempt's limits.
#include "app/autoplay/StuckWatch.h"

#include <gtest/gtest.h>

namespace arc::autoplay {
namespace {

TEST(StuckWatch, EndsAttemptsThatGoNowhere) {
  struct Case {
    const char* what;
    double timeScale;       // game seconds per real second
    double progressEvery;   // real seconds between steps along the path (0: none)
    double stuckAfterReal;  // expected real seconds until stuck
  } cases[] = {
      {"progress every 55 s at full speed: only the attempt's game-time limit", 1, 55, 300},
      {"no progress at full speed: a minute of game time", 1, 0, 60},
      {"no progress in half-speed slow motion", 0.5, 0, 90},
      {"paused: no game time passes", 0, 0, 90},
      {"a crawl that still inches along: the attempt's real-time limit", 0.01, 80, 600},
  };
  constexpr double kFrame = 1.0 / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StuckWatch watch;
    double game = 100, real = 0, nextStep = c.progressEvery;
    int progress = 3;
    watch.start(game, progress, 0);
    double stuckAt = 0;
    while (real < 2000) {
      real += kFrame;
      game += kFrame * c.timeScale;
      if (c.progressEvery > 0 && real >= nextStep) {
        ++progress;
        nextStep += c.progressEvery;
      }
      if (watch.frame(game, kFrame, progress, 0)) {
        stuckAt = real;
        break;
      }
    }
    EXPECT_NEAR(stuckAt, c.stuckAfterReal, 0.05);
  }
}

TEST(StuckWatch, AKillCountsAsProgressAndANewAttemptStartsAfresh) {
  StuckLimits limits;
  limits.gameWithoutProgress = 10;
  StuckWatch watch(limits);
  watch.start(0, 0, 0);
  EXPECT_FALSE(watch.frame(9, 9, 0, 0));
  EXPECT_FALSE(watch.frame(9.5, 0.5, 0, 1));  // a kill
  EXPECT_FALSE(watch.frame(19, 9.5, 0, 1));
  EXPECT_TRUE(watch.frame(20, 1, 0, 1));
  watch.start(20, 0, 0);
  EXPECT_FALSE(watch.frame(29, 9, 0, 0));
}

}  // namespace
}  // namespace arc::autoplay
