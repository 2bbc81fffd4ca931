#include "game/flow/FPSDisplay1.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/ui/Gui.h"

namespace arc {

namespace {
constexpr float kSmoothing = 0.1f;
const Color kTextColor{0, 0, 0.5f, 1};
}  // namespace

void FPSDisplay1::update() {
  if (engine().input.getKeyDown(Key::F3)) visible = !visible;
  deltaTime += (engine().time.unscaledDeltaTime - deltaTime) * kSmoothing;
}

std::string FPSDisplay1::text() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", double(deltaTime) * 1000.0,
                1.0 / double(deltaTime));
  return buf;
}

void FPSDisplay1::onGUI() {
  if (!visible) return;
  const Engine& e = engine();
  const int h = e.screenHeight * 2 / 100;
  const Rect strip{0, float(e.screenHeight - h), float(e.screenWidth), float(h)};
  Gui::label(strip, text(), float(h), kTextColor, TextAnchor::UpperLeft);
}

}  // namespace arc
