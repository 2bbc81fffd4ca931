#include "game/flow/FPSDisplay1.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/ui/Gui.h"

namespace arc {

namespace {
constexpr float kFpsSmoothing = 0.1f;
const Color kTextColor{0, 0, 0.5f, 1};
}  // namespace

void FPSDisplay1::update() {
  if (engine().input.getKeyDown(Key::F3)) visible = !visible;
  deltaTime += (engine().time.unscaledDeltaTime - deltaTime) * kFpsSmoothing;
  // The profile's last frame is the one before this: this frame is still running.
  const FrameProfile& profile = engine().profile;
  if (profile.frames() == 0) return;
  for (size_t i = 0; i < kFramePhaseCount; ++i)
    phases_[i] += (profile.last()[i] - phases_[i]) * double(kFpsSmoothing);
}

void FPSDisplay1::formatText(std::string& out) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", double(deltaTime) * 1000.0,
                1.0 / double(deltaTime));
  out.assign(buf);
}

void FPSDisplay1::formatPhases(std::string& out) const {
  char buf[256];
  int used = 0;
  // Two lines, so that the phases fit screens narrower than 9:16 too.
  for (size_t i = 0; i < kFramePhaseCount && used < int(sizeof buf); ++i)
    used += std::snprintf(buf + used, sizeof buf - size_t(used), "%s%s %.2f",
                          i == 0 ? "" : (i == kFramePhaseCount / 2 ? "\n" : " "),
                          phaseName(FramePhase(i)), phases_[i]);
  out.assign(buf);
}

std::string FPSDisplay1::text() const {
  std::string s;
  formatText(s);
  return s;
}

std::string FPSDisplay1::phasesText() const {
  std::string s;
  formatPhases(s);
  return s;
}

// The lines are formatted into kept strings, so painting each frame does not allocate.
void FPSDisplay1::onGUI() {
  if (!visible) return;
  const Engine& e = engine();
  const int h = e.screenHeight * 2 / 100;
  const Rect strip{0, float(e.screenHeight - h), float(e.screenWidth), float(h)};
  formatText(line_);
  Gui::label(strip, line_, float(h), kTextColor, TextAnchor::UpperLeft);
  const float small = float(h) * 0.6f;
  const float twoLines = 2.5f * small;
  const Rect phases{0, strip.y - twoLines, float(e.screenWidth), twoLines};
  formatPhases(phasesLine_);
  Gui::label(phases, phasesLine_, small, kTextColor, TextAnchor::UpperLeft);
}

}  // namespace arc
