/*
 * Creates waits for coroutines and resumes them when those waits end. Each wait function records a
 * kind, the current frame and, where needed, a deadline or condition; co_await stores this in the
 * coroutine's promise. poll() then compares it with the clocks and runs the coroutine on to its
 * next wait or its end.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Time.h"

namespace arc {

bool Sequence::poll() {
  if (done()) return false;
  SequenceWait& w = handle_.promise().wait;
  const Time& t = time();
  bool ready = false;
  // Every wait lasts at least until the next frame.
  if (w.kind != SequenceWait::Kind::None && t.frameCount <= w.frame) return true;
  switch (w.kind) {
    case SequenceWait::Kind::None:
      ready = true;
      break;
    case SequenceWait::Kind::Frame:
      ready = t.frameCount > w.frame;
      break;
    case SequenceWait::Kind::Scaled:
      ready = t.time >= w.until;
      break;
    case SequenceWait::Kind::Real:
      ready = t.unscaledTime >= w.until;
      break;
    case SequenceWait::Kind::Until:
      ready = !w.condition || w.condition();
      break;
  }
  if (ready) {
    // Must come before resume(): the coroutine stores its next wait in this same object while it
    // runs, and clearing it afterwards would erase that wait.
    w = SequenceWait{};
    handle_.resume();
  }
  return !done();
}

detail::WaitAwaiter nextFrame() {
  SequenceWait w;
  w.kind = SequenceWait::Kind::Frame;
  w.frame = time().frameCount;
  return {std::move(w)};
}

detail::WaitAwaiter waitSeconds(float seconds) {
  SequenceWait w;
  w.kind = SequenceWait::Kind::Scaled;
  w.until = time().time + seconds;
  w.frame = time().frameCount;
  return {std::move(w)};
}

detail::WaitAwaiter waitRealSeconds(float seconds) {
  SequenceWait w;
  w.kind = SequenceWait::Kind::Real;
  w.until = time().unscaledTime + seconds;
  w.frame = time().frameCount;
  return {std::move(w)};
}

detail::WaitAwaiter detail::makeWaitUntil(std::function<bool()> condition) {
  SequenceWait w;
  w.kind = SequenceWait::Kind::Until;
  w.condition = std::move(condition);
  w.frame = time().frameCount;
  return {std::move(w)};
}

}  // namespace arc
