#pragma once
// Balloon mode played by hand: tap on the most urgent enemy (ahead of it when it walks) until
// three balloons fly toward it, then on the next; a tap waits for a lit balloon on the gauge.
#include "app/autoplay/Hands.h"

namespace arc::autoplay {

class BalloonHands : public Hands {
 public:
  void play(const Sight& sight, Finger& finger, double now) override;
  void reset() override;

 private:
  double readyAt_ = 0;
  Attempts attempts_;
};

}  // namespace arc::autoplay
