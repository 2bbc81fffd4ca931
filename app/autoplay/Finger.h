#pragma once
// The autoplayer's one finger. Every touch goes through an input script, the same path that
// scripted players and tests use: press, move and release at screen positions, and taps.
#include <vector>

#include "platform/input/InputScript.h"

namespace arc::autoplay {

class Finger {
 public:
  void press(Vec2 at);
  void move(Vec2 to);
  void release();
  void tap(Vec2 at);  // press now, release on the next frame
  bool down() const { return down_; }
  Vec2 position() const { return at_; }
  // Hands this frame's touches to the engine; call once per frame at its input phase.
  void feed(Engine& engine);
  void lift();  // a new scene: the old touch is forgotten

 private:
  void add(ScriptedEvent::Action action, Vec2 at);
  std::vector<ScriptedEvent> now_;  // due this frame
  bool releaseNext_ = false;        // the second half of a tap
  bool down_ = false;
  Vec2 at_{0};
};

}  // namespace arc::autoplay
