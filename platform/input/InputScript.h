#pragma once
// A scripted player for headless runs and tests. A script file:
//   {"events": [
//     {"frame": 30, "action": "tap", "control": "StartButton"},
//     {"time": 2.5, "action": "press", "fx": 0.5, "fy": 0.4},
//     {"time": 2.6, "action": "move", "x": 600, "y": 800},
//     {"time": 2.7, "action": "release", "fx": 0.5, "fy": 0.7}
//   ]}
// Each event is due at a frame number or at a real time in seconds since start; positions are
// pixels from the lower left ("x", "y"), screen fractions ("fx", "fy") or the centre of a UI
// control found by its node name ("control"). "tap" presses now and releases a frame later.
// Keys: {"frame": 90, "action": "keydown", "key": "escape"} and "keyup" ("space", "escape",
// "f3"); focus: {"frame": 95, "action": "focus", "focused": false}. A recording (--record)
// also names the run it came from: "seed", "fixedDt" and "screen": [width, height].
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace arc {

class Engine;

struct ScriptedEvent {
  int frame = -1;    // due at this frame (if >= 0)
  double time = -1;  // or at this real time
  enum class Action { Press, Move, Release, Tap, KeyDown, KeyUp, Focus } action = Action::Tap;
  Vec2 position{0};
  Key key = Key::Count;
  bool focused = true;
  bool fraction = false;
  std::string control;
  int pointer = 0;
};

class InputScript {
 public:
  static constexpr int kMaxPointerId = 31;
  static constexpr int kMaxScreenSide = 16384;
  static constexpr size_t kMaxScriptBytes = size_t(16) << 20;

  // False with `error` naming the file and the JSON path of the bad value.
  bool load(const std::string& path, std::string& error);
  bool parse(const std::string& text, const std::string& fileName, std::string& error);
  void add(const ScriptedEvent& e) { events_.push_back(e); }
  // Queues the events that are due into engine.input. Call once per frame before input applies.
  void feed(Engine& engine);
  bool finished() const { return next_ >= events_.size() && pendingReleases_.empty(); }
  const std::vector<ScriptedEvent>& events() const { return events_; }

  // What a recording says about its run (absent in hand-written scripts).
  std::optional<uint64_t> seed;
  std::optional<float> fixedDt;
  std::optional<std::pair<int, int>> screen;

  // Finds the screen centre (pixels) of a UI control by node name; set by the UI module.
  static std::function<bool(Engine&, const std::string&, Vec2&)>& controlLocator();

 private:
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
  std::vector<PointerEvent> pendingReleases_;
};

}  // namespace arc
