/*
 * Reads a JSON script of input events and plays it into the engine frame by frame. load passes the
 * file's text to parse, which checks it into local variables and replaces the script only when the
 * whole document is valid. feed then walks the list with the next_ cursor, turning due events into
 * queued key, focus or pointer input. It stops at the first event not yet due, so events play in
 * list order and a late one holds back those behind it.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

namespace arc {

// One locator serves all scripts. The local static is built on first use, so it can be set during
// static initialisation in any order; it stays empty until then, which feed checks.
std::function<bool(Engine&, const std::string&, Vec2&)>& InputScript::controlLocator() {
  static std::function<bool(Engine&, const std::string&, Vec2&)> locator;
  return locator;
}

bool InputScript::load(const std::string& path, std::string& error) {
  std::string text;
  if (!readRegularFile(path, kMaxScriptBytes, text, error)) return false;
  return parse(text, path, error);
}

bool InputScript::parse(const std::string& text, const std::string& file, std::string& error) {
  using nlohmann::json;
  json doc;
  if (!parseJson(text, file, doc, error)) return false;
  // Returns false so that a check can set the error and leave in one statement.
  auto fail = [&](const std::string& where, const std::string& what) {
    error = file + ": at " + where + ": " + what;
    return false;
  };
  // Two coordinates that must both be numbers in the float range.
  auto readPair = [&](const json& e, const char* a, const char* b, Vec2& out) {
    auto ia = e.find(a), ib = e.find(b);
    return ia != e.end() && ib != e.end() && jsonFloat(*ia, out.x) && jsonFloat(*ib, out.y);
  };
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    return fail("/events", "expected an array of events");
  // These stay empty when their key is absent, so parsing a second script also clears the header
  // values of the first.
  std::optional<uint64_t> runSeed;
  std::optional<float> runDt;
  std::optional<std::pair<int, int>> runScreen;
  if (doc.contains("seed")) {
    // The JSON parser stores non-negative integers as unsigned, so this one test turns away
    // negatives, fractions and strings while keeping the full 64-bit range.
    if (!doc["seed"].is_number_unsigned()) return fail("/seed", "expected a seed >= 0");
    runSeed = doc["seed"].get<uint64_t>();
  }
  if (doc.contains("fixedDt")) {
    float dt = 0;
    if (!jsonFloat(doc["fixedDt"], dt) || dt <= 0)
      return fail("/fixedDt", "expected a frame time > 0");
    runDt = dt;
  }
  if (doc.contains("screen")) {
    const json& sc = doc["screen"];
    int64_t w = 0, h = 0;
    if (!sc.is_array() || sc.size() != 2 || !jsonInt(sc[0], 1, kMaxScreenSide, w) ||
        !jsonInt(sc[1], 1, kMaxScreenSide, h))
      return fail("/screen", "expected [width, height] in pixels, 1 to " +
                                 std::to_string(kMaxScreenSide) + " each");
    runScreen = std::pair{int(w), int(h)};
  }
  std::vector<ScriptedEvent> parsed;
  const json& list = doc["events"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    std::string at = "/events/" + std::to_string(i);
    if (!e.is_object()) return fail(at, "expected an event object");
    ScriptedEvent ev;
    // When both keys are present, frame wins and time is not checked. The unused field keeps its
    // -1, by which feed picks the clock.
    if (e.contains("frame")) {
      int64_t frame = 0;
      if (!jsonInt(e["frame"], 0, INT32_MAX, frame))
        return fail(at + "/frame", "expected a frame number in [0, 2147483647]");
      ev.frame = int(frame);
    } else if (e.contains("time")) {
      const json& t = e["time"];
      if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0)
        return fail(at + "/time", "expected seconds >= 0");
      ev.time = t.get<double>();
    } else {
      return fail(at, "needs \"frame\" or \"time\"");
    }
    // An event without an action is a tap, so a frame and a control name are enough.
    std::string action = "tap";
    if (auto a = e.find("action"); a != e.end()) {
      if (!a->is_string())
        return fail(
            at + "/action",
            "expected press, move, release, tap, keydown, keyup or focus, got " + jsonKind(*a));
      action = a->get<std::string>();
    }
    if (action == "press")
      ev.action = ScriptedEvent::Action::Press;
    else if (action == "move")
      ev.action = ScriptedEvent::Action::Move;
    else if (action == "release")
      ev.action = ScriptedEvent::Action::Release;
    else if (action == "tap")
      ev.action = ScriptedEvent::Action::Tap;
    else if (action == "keydown" || action == "keyup")
      ev.action =
          action == "keydown" ? ScriptedEvent::Action::KeyDown : ScriptedEvent::Action::KeyUp;
    else if (action == "focus")
      ev.action = ScriptedEvent::Action::Focus;
    else
      return fail(at + "/action", "expected press, move, release, tap, keydown, keyup or focus");
    if (ev.action == ScriptedEvent::Action::KeyDown || ev.action == ScriptedEvent::Action::KeyUp) {
      // A missing, non-string or unknown key all become Key::Count and share one error. Count must
      // not get through, since Input::applyKeys would index past the end of its key array.
      ev.key = e.contains("key") && e["key"].is_string() ? keyFromName(e["key"].get<std::string>())
                                                         : Key::Count;
      if (ev.key == Key::Count) return fail(at + "/key", "expected space, escape or f3");
    } else if (ev.action == ScriptedEvent::Action::Focus) {
      if (!e.contains("focused") || !e["focused"].is_boolean())
        return fail(at + "/focused", "expected true or false");
      ev.focused = e["focused"].get<bool>();
    } else if (e.contains("control")) {
      // Positions are tried as control, then fractions, then pixels, and the first kind found
      // wins. The name is looked up only in feed, so an unknown control is not a parse error.
      if (!e["control"].is_string()) return fail(at + "/control", "expected a node name");
      ev.control = e["control"].get<std::string>();
    } else if (e.contains("fx") || e.contains("fy")) {
      // Either key alone enters this branch, so a lone "fx" is reported instead of falling through
      // to "x" and "y".
      if (!readPair(e, "fx", "fy", ev.position))
        return fail(at, "\"fx\" and \"fy\" must both be numbers");
      ev.fraction = true;
    } else if (e.contains("x") || e.contains("y")) {
      if (!readPair(e, "x", "y", ev.position))
        return fail(at, "\"x\" and \"y\" must both be numbers");
    } else {
      return fail(at, "needs a position: \"x\"/\"y\", \"fx\"/\"fy\" or \"control\"");
    }
    if (e.contains("pointer")) {
      int64_t pointer = 0;
      if (!jsonInt(e["pointer"], 0, kMaxPointerId, pointer))
        return fail(at + "/pointer",
                    "expected a pointer id in [0, " + std::to_string(kMaxPointerId) + "]");
      ev.pointer = int(pointer);
    }
    parsed.push_back(ev);
  }
  // No member changes before this point, so a failed parse leaves the previous script and its
  // position intact.
  events_ = std::move(parsed);
  next_ = 0;
  seed = runSeed;
  fixedDt = runDt;
  screen = runScreen;
  return true;
}

void InputScript::feed(Engine& engine) {
  // Releases of the previous call's taps go out first, so a new press of the same pointer is
  // queued behind its release.
  for (const PointerEvent& r : pendingReleases_)
    engine.input.queue(r);
  pendingReleases_.clear();
  while (next_ < events_.size()) {
    const ScriptedEvent& e = events_[next_];
    // Testing with >= lets an event still play when its exact frame or time was passed, and
    // several overdue events can go out in one call. An event added with neither value has time -1
    // and is due at once.
    bool due =
        e.frame >= 0 ? engine.time.frameCount >= e.frame : engine.time.unscaledTime >= e.time;
    if (!due) break;
    // Advances before the branches below, so an event that cannot be played is skipped, not tried
    // again on the next frame.
    ++next_;
    if (e.action == ScriptedEvent::Action::KeyDown || e.action == ScriptedEvent::Action::KeyUp) {
      engine.input.queue(KeyEvent{e.key, e.action == ScriptedEvent::Action::KeyDown});
      continue;
    }
    if (e.action == ScriptedEvent::Action::Focus) {
      engine.queueFocus(e.focused);
      continue;
    }
    Vec2 p = e.position;
    if (!e.control.empty()) {
      auto& locate = controlLocator();
      // A tap on a control that is not found is dropped whole: no press is queued and no release
      // is stored.
      if (!locate || !locate(engine, e.control, p)) {
        log::warn("input script: no UI control named \"", e.control, "\"");
        continue;
      }
    } else if (e.fraction) {
      // Uses the screen size at play time: fx 0.5 on a 1280-pixel width gives x 640.
      p = {p.x * float(engine.screenWidth), p.y * float(engine.screenHeight)};
    }
    using T = PointerEvent::Type;
    switch (e.action) {
      case ScriptedEvent::Action::Press:
        engine.input.queue({T::Press, e.pointer, p});
        break;
      case ScriptedEvent::Action::Move:
        engine.input.queue({T::Move, e.pointer, p});
        break;
      case ScriptedEvent::Action::Release:
        engine.input.queue({T::Release, e.pointer, p});
        break;
      case ScriptedEvent::Action::Tap:
        engine.input.queue({T::Press, e.pointer, p});
        // Held until the next feed call, at the position found now even if the control moves.
        // finished() stays false until it is queued.
        pendingReleases_.push_back({T::Release, e.pointer, p});
        break;
      case ScriptedEvent::Action::KeyDown:
      case ScriptedEvent::Action::KeyUp:
      case ScriptedEvent::Action::Focus:
        break;  // handled above
    }
  }
}

}  // namespace arc
