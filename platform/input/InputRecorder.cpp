/*
 * Builds a JSON input script from the events waiting in the engine. The constructor writes the
 * run's header, capture appends events under the current frame number, and save writes the
 * document to disk. capture must run after events are queued and before beginFrame drains them.
 */
#include "platform/input/InputRecorder.h"

#include <algorithm>
#include <fstream>

#include "platform/core/Engine.h"

namespace arc {

namespace {
const char* actionName(PointerEvent::Type t) {
  switch (t) {
    case PointerEvent::Type::Press:
      return "press";
    case PointerEvent::Type::Move:
      return "move";
    case PointerEvent::Type::Release:
      return "release";
    case PointerEvent::Type::Cancel:
      break;
  }
  return "release";  // a cancelled touch ends like a lifted one
}
}  // namespace

InputRecorder::InputRecorder(uint64_t seed, float fixedDt, int w, int h)
    : width_(std::max(1, w)), height_(std::max(1, h)) {
  script_ = {{"seed", seed},
             {"fixedDt", fixedDt},
             {"screen", {width_, height_}},
             {"events", nlohmann::json::array()}};
}

void InputRecorder::capture(const Engine& e) {
  nlohmann::json& events = script_["events"];
  const int frame = e.time.frameCount;
  if (e.pendingFocus() >= 0)
    events.push_back({{"frame", frame}, {"action", "focus"}, {"focused", e.pendingFocus() == 1}});
  for (const KeyEvent& k : e.input.pendingKeys())
    events.push_back(
        {{"frame", frame}, {"action", k.down ? "keydown" : "keyup"}, {"key", keyName(k.key)}});
  // Scales from the current screen to the recorded one: recorded width 800 and current width 1600
  // turn x 600 into 300.
  const float sx = float(width_) / float(std::max(1, e.screenWidth));
  const float sy = float(height_) / float(std::max(1, e.screenHeight));
  const auto& pending = e.input.pendingPointers();
  // Events held over by beginFrame sit at the front and are already recorded, so only the tail is
  // new. With 10 seen, 12 queued in total and 3 pending, fresh is 2 and the loop starts at index
  // 1.
  const uint64_t fresh =
      std::min<uint64_t>(pending.size(), e.input.pointersQueued() - pointersSeen_);
  pointersSeen_ = e.input.pointersQueued();
  for (size_t i = pending.size() - size_t(fresh); i < pending.size(); ++i) {
    const PointerEvent& p = pending[i];
    nlohmann::json ev = {{"frame", frame},
                         {"action", actionName(p.type)},
                         {"x", p.position.x * sx},
                         {"y", p.position.y * sy}};
    // Left out for pointer 0, which InputScript::parse assumes when the key is absent.
    if (p.pointer != 0) ev["pointer"] = p.pointer;
    events.push_back(std::move(ev));
  }
}

bool InputRecorder::save(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::trunc);
  if (out) out << script_.dump(1) << "\n";
  out.close();  // a full disk shows only when the last bytes go out
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace arc
