#include "game/player/StrokeMarkers.h"

#include <string>

#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace arc {

void StrokeMarkers::reflect(Reflector& r) {
  r.field("ringColor", ringColor);
  r.field("centreColor", centreColor);
  r.field("size", size);
}

void StrokeMarkers::onGUI() {
  if (!PC) PC = scene()->findFirst<PlayerController>();
  Camera* cam = Camera::main();
  // A level that ended mid-stroke leaves its markers behind: they never paint over the cards.
  if (!SceneController::levelActive || !PC || !cam || !PC->drawingControls) return;
  const auto& markers = PC->drawingModeTargets;
  const float d = size * float(engine().screenWidth);
  // Mirrors the throw's own rule: with two or more markers, a stroke that touched open
  // ground does not throw at its first one.
  const bool skipFirst = PC->ignoreFirst && markers.size() >= 2;
  for (size_t i = 0; i < markers.size(); ++i) {
    const Node* marker = markers[i].get();
    if (!marker) continue;
    const Vec3 p = cam->worldToScreenPoint(marker->position());
    if (p.z <= 0) continue;  // behind the camera
    const float fade = (i == 0 && skipFirst) ? 0.35f : 1.0f;
    Color ring = ringColor, centre = centreColor;
    ring.a *= fade;
    centre.a *= fade;
    Gui::ellipse({p.x - d / 2, p.y - d / 2, d, d}, ring);
    Gui::ellipse({p.x - d / 3, p.y - d / 3, d * 2 / 3, d * 2 / 3}, centre);
    Gui::label({p.x - d / 2, p.y - d / 2, d, d}, std::to_string(i + 1), d * 0.5f, {1, 1, 1, fade},
               TextAnchor::MiddleCenter);
  }
}

}  // namespace arc
