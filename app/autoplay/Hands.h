#pragma once
// The autoplayer's hands: one way of playing per control mode. Each frame they look at what
// the eyes saw and move the finger; they never touch the game in any other way.
#include <memory>

#include "app/autoplay/Eyes.h"
#include "app/autoplay/Finger.h"
#include "game/player/ControlMode.h"

namespace arc::autoplay {

class Hands {
 public:
  virtual ~Hands() = default;
  // One frame of play at `now` seconds of game time (the level's scaled clock).
  virtual void play(const Sight& sight, Finger& finger, double now) = 0;
  virtual void reset() = 0;  // a new attempt
};

std::unique_ptr<Hands> makeHands(ControlMode mode);

// --- what every mode weighs ---------------------------------------------------------------

// Targets worth a throw or a balloon now, most urgent first: enemies and drones near the
// player, then barrels beside an enemy. Farther things wait until the player stands.
std::vector<const Target*> worthTargets(const Sight& sight);

// An enemy this near gets no time to settle: play on it again at once.
bool closeIn(const Target& target);

// Where a target will be after `flight` seconds, by the motion the eyes watched.
Vec3 lead(const Target& target, float flight);

// Remembers when each target was last played on, to give a throw or a balloon time to land.
class Attempts {
 public:
  void note(const Node* root, double now, double settle);
  int recent(const Node* root, double now) const;  // plays that have not settled yet
  void clear() { plays_.clear(); }

 private:
  struct Play {
    Ref<Node> root;
    double settled = 0;
  };
  std::vector<Play> plays_;
};

}  // namespace arc::autoplay
