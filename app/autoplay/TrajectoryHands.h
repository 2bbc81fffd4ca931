#pragma once
// Trajectory mode played by hand: press on the most urgent target (ahead of it when it walks),
// watch the preview line, and when the straight arc would run into the ground, a wall or a
// trap, drag to bend it up or sideways until the preview clears; then let go.
#include "app/autoplay/Hands.h"

namespace arc::autoplay {

class TrajectoryHands : public Hands {
 public:
  void play(const Sight& sight, Finger& finger, double now) override;
  void reset() override;

 private:
  void aim(const Sight& sight, Finger& finger, double now);
  void pressOnTarget(const Sight& sight, Finger& finger, double now);
  void letGo(Finger& finger, double now);

  bool aiming_ = false;
  Ref<Node> target_;
  float flight_ = 0;   // expected seconds in the air
  Vec2 pressedAt_{0};  // pixels
  Vec2 bendLimit_{0};  // pixels of drag that bend the arc the most
  int bend_ = 0;       // the bend being tried (0: none)
  int waited_ = 0;     // frames without a preview
  int bestBend_ = 0;
  float bestBlocked_ = 1e9f;
  bool backToBest_ = false;  // the finger went back to the best bend: let go next
  double readyAt_ = 0;       // game time when the next press can start an aim
  Attempts attempts_;
};

}  // namespace arc::autoplay
