#pragma once
// Timed sequences as C++20 coroutines. Calling a sequence function runs its first step at once;
// hand the result to Component::startSequence so the scene resumes it after its waits.
//
//   Sequence SceneController::Victory() {
//     confetti->Launch();
//     co_await waitRealSeconds(1);
//     ...
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>

namespace arc {

using SequenceId = uint64_t;

struct SequenceWait {
  enum class Kind { None, Frame, Scaled, Real, Until } kind = Kind::None;
  double until = 0;  // time to reach (scaled or real clock)
  int frame = 0;     // frame in which the wait began
  std::function<bool()> condition;
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  // Resumes when its wait is over; true while it keeps running.
  bool poll();
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  SequenceWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
detail::WaitAwaiter nextFrame();
// Resume once `seconds` of scaled time have passed (stretches in slow motion).
detail::WaitAwaiter waitSeconds(float seconds);
// Resume once `seconds` of real time have passed.
detail::WaitAwaiter waitRealSeconds(float seconds);
namespace detail {
WaitAwaiter makeWaitUntil(std::function<bool()> condition);
}  // namespace detail

// Resume in the first frame in which the condition holds (tested once per frame).
// A lambda written in the co_await expression may capture only pointers and plain values:
// g++ 12 destroys the temporaries of a co_await expression twice, which would free a captured
// shared_ptr, Ref, string or container too early. Keep owners in locals of the sequence.
template <class F>
detail::WaitAwaiter waitUntil(F&& condition) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                "waitUntil: capture only pointers and plain values in a temporary condition");
  return detail::makeWaitUntil(std::function<bool()>(std::forward<F>(condition)));
}

}  // namespace arc
