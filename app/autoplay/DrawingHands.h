#pragma once
// Drawing mode played by hand: one stroke that starts on open ground beside the first target
// and runs down through each target in view (head to hips for an enemy), then lifts so that a
// shuriken flies at every mark; the next stroke waits until those throws are out.
#include <vector>

#include "app/autoplay/Hands.h"

namespace arc::autoplay {

class DrawingHands : public Hands {
 public:
  void play(const Sight& sight, Finger& finger, double now) override;
  void reset() override;

 private:
  bool plan(const Sight& sight, double now);

  std::vector<Vec2> stroke_;  // screen points still to draw through
  size_t next_ = 0;
  int marks_ = 0;  // marks the stroke is expected to leave
  double readyAt_ = 0;
  Attempts attempts_;
};

}  // namespace arc::autoplay
