#include "platform/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace arc {

std::function<bool(Engine&, const std::string&, Vec2&)>& InputScript::controlLocator() {
  static std::function<bool(Engine&, const std::string&, Vec2&)> locator;
  return locator;
}

bool InputScript::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path, error);
}

bool InputScript::parse(const std::string& text, const std::string& file, std::string& error) {
  using nlohmann::json;
  json doc = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& where, const std::string& what) {
    error = file + ": at " + where + ": " + what;
    return false;
  };
  if (doc.is_discarded()) return fail("/", "not valid JSON");
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    return fail("/events", "expected an array of events");
  std::optional<uint64_t> runSeed;
  std::optional<float> runDt;
  std::optional<std::pair<int, int>> runScreen;
  if (doc.contains("seed")) {
    if (!doc["seed"].is_number_unsigned()) return fail("/seed", "expected a seed >= 0");
    runSeed = doc["seed"].get<uint64_t>();
  }
  if (doc.contains("fixedDt")) {
    if (!doc["fixedDt"].is_number() || doc["fixedDt"].get<double>() <= 0)
      return fail("/fixedDt", "expected a frame time > 0");
    runDt = doc["fixedDt"].get<float>();
  }
  if (doc.contains("screen")) {
    const json& sc = doc["screen"];
    if (!sc.is_array() || sc.size() != 2 || !sc[0].is_number_integer() ||
        !sc[1].is_number_integer() || sc[0].get<int>() < 1 || sc[1].get<int>() < 1)
      return fail("/screen", "expected [width, height] in pixels");
    runScreen = std::pair{sc[0].get<int>(), sc[1].get<int>()};
  }
  std::vector<ScriptedEvent> parsed;
  const json& list = doc["events"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    std::string at = "/events/" + std::to_string(i);
    if (!e.is_object()) return fail(at, "expected an event object");
    ScriptedEvent ev;
    if (e.contains("frame")) {
      if (!e["frame"].is_number_integer() || e["frame"].get<int>() < 0)
        return fail(at + "/frame", "expected a frame number >= 0");
      ev.frame = e["frame"].get<int>();
    } else if (e.contains("time")) {
      if (!e["time"].is_number() || e["time"].get<double>() < 0)
        return fail(at + "/time", "expected seconds >= 0");
      ev.time = e["time"].get<double>();
    } else {
      return fail(at, "needs \"frame\" or \"time\"");
    }
    std::string action = e.value("action", std::string("tap"));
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
      ev.key = e.contains("key") && e["key"].is_string() ? keyFromName(e["key"].get<std::string>())
                                                         : Key::Count;
      if (ev.key == Key::Count) return fail(at + "/key", "expected space, escape or f3");
    } else if (ev.action == ScriptedEvent::Action::Focus) {
      if (!e.contains("focused") || !e["focused"].is_boolean())
        return fail(at + "/focused", "expected true or false");
      ev.focused = e["focused"].get<bool>();
    } else if (e.contains("control")) {
      if (!e["control"].is_string()) return fail(at + "/control", "expected a node name");
      ev.control = e["control"].get<std::string>();
    } else if (e.contains("fx") || e.contains("fy")) {
      if (!e.value("fx", json()).is_number() || !e.value("fy", json()).is_number())
        return fail(at, "\"fx\" and \"fy\" must both be numbers");
      ev.position = {e["fx"].get<float>(), e["fy"].get<float>()};
      ev.fraction = true;
    } else if (e.contains("x") || e.contains("y")) {
      if (!e.value("x", json()).is_number() || !e.value("y", json()).is_number())
        return fail(at, "\"x\" and \"y\" must both be numbers");
      ev.position = {e["x"].get<float>(), e["y"].get<float>()};
    } else {
      return fail(at, "needs a position: \"x\"/\"y\", \"fx\"/\"fy\" or \"control\"");
    }
    if (e.contains("pointer")) {
      if (!e["pointer"].is_number_integer()) return fail(at + "/pointer", "expected an integer");
      ev.pointer = e["pointer"].get<int>();
    }
    parsed.push_back(ev);
  }
  events_ = std::move(parsed);
  next_ = 0;
  seed = runSeed;
  fixedDt = runDt;
  screen = runScreen;
  return true;
}

void InputScript::feed(Engine& engine) {
  for (const PointerEvent& r : pendingReleases_)
    engine.input.queue(r);
  pendingReleases_.clear();
  while (next_ < events_.size()) {
    const ScriptedEvent& e = events_[next_];
    bool due =
        e.frame >= 0 ? engine.time.frameCount >= e.frame : engine.time.unscaledTime >= e.time;
    if (!due) break;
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
      if (!locate || !locate(engine, e.control, p)) {
        log::warn("input script: no UI control named \"", e.control, "\"");
        continue;
      }
    } else if (e.fraction) {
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
