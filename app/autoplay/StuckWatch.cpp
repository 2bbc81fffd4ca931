/*
 * Calls an attempt stuck once any of four time limits is passed, two counted from the last
 * progress and two from start.
 */
#include "app/autoplay/StuckWatch.h"

namespace arc::autoplay {

void StuckWatch::start(double gameTime, int progress, int kills) {
  startedAt_ = progressAt_ = gameTime;
  real_ = realAtProgress_ = 0;
  progress_ = progress;
  kills_ = kills;
}

bool StuckWatch::frame(double gameTime, double realSeconds, int progress, int kills) {
  real_ += realSeconds;
  // Any difference counts, even a lower value, and restarts both no-progress clocks but not the
  // totals.
  if (progress != progress_ || kills != kills_) {
    progress_ = progress;
    kills_ = kills;
    progressAt_ = gameTime;
    realAtProgress_ = real_;
  }
  return gameTime - progressAt_ > limits_.gameWithoutProgress ||
         real_ - realAtProgress_ > limits_.realWithoutProgress ||
         gameTime - startedAt_ > limits_.gameInAll || real_ > limits_.realInAll;
}

}  // namespace arc::autoplay
