/*
 * Queues touches as they are made and hands them over in feed as one script; a tap's release is
 * queued after that hand-over, so it goes out with the following feed.
 */
#include "app/autoplay/Finger.h"

namespace arc::autoplay {

void Finger::add(ScriptedEvent::Action action, Vec2 at) {
  ScriptedEvent e;
  e.frame = 0;  // due at once
  e.action = action;
  e.position = at;
  now_.push_back(e);
  at_ = at;
}

void Finger::press(Vec2 at) {
  // Ends the held touch at its last position first, so two presses never follow each other in the
  // queue.
  if (down_) release();
  add(ScriptedEvent::Action::Press, at);
  down_ = true;
}

void Finger::move(Vec2 to) {
  if (down_) add(ScriptedEvent::Action::Move, to);
}

void Finger::release() {
  if (!down_) return;
  add(ScriptedEvent::Action::Release, at_);
  down_ = false;
}

void Finger::tap(Vec2 at) {
  press(at);
  releaseNext_ = true;
}

void Finger::feed(Engine& engine) {
  // A script per frame: nothing piles up however long the run.
  InputScript script;
  for (const ScriptedEvent& e : now_)
    script.add(e);
  now_.clear();
  script.feed(engine);
  if (releaseNext_) {
    releaseNext_ = false;
    release();
  }
}

void Finger::lift() {
  now_.clear();
  releaseNext_ = false;
  down_ = false;
}

}  // namespace arc::autoplay
