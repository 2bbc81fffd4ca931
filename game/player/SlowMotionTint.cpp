/*
 * Turns the engine's time scale into a strength on each GUI pass and paints a vignette and a faint
 * full-screen wash scaled by it, looking the player up once and keeping the reference.
 */
#include "game/player/SlowMotionTint.h"

#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Gui.h"

namespace arc {

namespace {
constexpr float kAimingTimeScale = 0.25f;
}

void SlowMotionTint::reflect(Reflector& r) {
  r.field("color", color);
  r.field("depth", depth);
}

float SlowMotionTint::strengthAt(float timeScale) {
  return clampf((1.0f - timeScale) / (1.0f - kAimingTimeScale), 0, 1);
}

void SlowMotionTint::onGUI() {
  if (!PC) PC = scene()->findFirst<PlayerController>();
  // Death also stops time; that is not slow motion.
  if (!PC || PC->dead || !SceneController::levelActive) return;
  const Engine& e = engine();
  if (e.paused) return;  // the pause panel is not slow motion either
  const float k = strengthAt(e.time.timeScale);
  if (k <= 0) return;
  const float w = float(e.screenWidth), h = float(e.screenHeight);
  Color edge = color;
  edge.a *= k;
  // Depth and alpha both shrink with k: at a time scale of 0.625, k is 0.5, so the default depth
  // covers 0.11 of the width.
  Gui::vignette({0, 0, w, h}, depth * w * k, edge);
  Gui::box({0, 0, w, h}, {color.r, color.g, color.b, 0.08f * k});
}

}  // namespace arc
