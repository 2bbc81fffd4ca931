#pragma once
// Balloon mode played by hand. A balloon on each leg takes a guard off its feet and three
// anywhere carry it off (an animal takes five), so the hands tap the legs a guard still stands
// on, one balloon per leg, the most urgent guard first: an armed one before it throws (a
// balloon on its axe arm while the player stands in its reach), then whoever walks in closest,
// then the guards ahead of a walking player, who stand still until it stops. A flying axe gets
// a balloon sent down its line. A part is tapped only where it shows and the balloon's flight
// from the character reaches it (at its middle, or else high on it); a part that has a rope tied
// on, or a balloon on the way, is not tapped again, and one whose balloon caught on something in
// front (a spike rack, a tent) is left alone for a while. A tap waits for a lit balloon on the
// gauge.
#include <vector>

#include "app/autoplay/Hands.h"

namespace arc::autoplay {

class BalloonHands : public Hands {
 public:
  void play(const Sight& sight, Finger& finger, double now) override;
  void reset() override;

 private:
  struct Shot {
    Ref<Node> root;  // the enemy, drone or axe the balloon flies at
    Ref<Node> part;  // the body part it was aimed at
    double lands = 0;
    int tiedBefore = 0;  // balloons seen tied on `root` when it was sent
  };
  struct Miss {
    Ref<Node> part;    // a balloon sent at this part caught on something in front of it
    double until = 0;  // the part is not tried again before then
  };
  struct Tap {
    Vec2 screen{0};
    Vec3 world{0};
    Node* part = nullptr;
  };
  struct Ties;  // ropes seen ending on body parts, and balloons on their way

  bool aimAtAxe(const Sight& sight, double now, Tap& tap, const Target*& chosen) const;
  bool aimAtEnemy(const Sight& sight, const Ties& ties, const Target& target, Tap& tap) const;
  bool reachable(const Sight& sight, const Node& root, Vec2 screen, Tap& tap) const;
  bool aimAtPart(const Sight& sight, const Collider& part, Tap& tap) const;
  bool missed(const Node& part) const;
  void forgetLanded(double now, const Ties& tied);

  double readyAt_ = 0;
  std::vector<Shot> shots_;   // balloons on their way
  std::vector<Miss> misses_;  // parts whose last balloon caught on something in front
};

}  // namespace arc::autoplay
