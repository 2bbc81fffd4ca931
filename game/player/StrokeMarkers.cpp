#include "game/player/StrokeMarkers.h"

#include <string>

#include "game/Layers.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace arc {

std::vector<StrokeMark> placeStrokeMarks(const std::vector<StrokeMarkerView>& markers) {
  std::vector<StrokeMark> marks;
  std::vector<const void*> targets;  // parallel to marks
  std::vector<int> counts;           // markers merged into each mark
  for (const StrokeMarkerView& m : markers) {
    size_t i = 0;
    while (m.target && i < targets.size() && targets[i] != m.target)
      ++i;
    if (!m.target || i == targets.size()) {
      i = marks.size();
      marks.push_back({m.at, int(i) + 1, 0, false});
      targets.push_back(m.target);
      counts.push_back(1);
    } else {
      // The running mean of the target's markers.
      ++counts[i];
      marks[i].at += (m.at - marks[i].at) / float(counts[i]);
    }
    if (m.thrown) ++marks[i].throws;
  }
  for (StrokeMark& mark : marks)
    mark.faint = mark.throws == 0;
  return marks;
}

void StrokeMarkers::reflect(Reflector& r) {
  r.field("ringColor", ringColor);
  r.field("centreColor", centreColor);
  r.field("badgeColor", badgeColor);
  r.field("size", size);
}

std::vector<StrokeMarkerView> StrokeMarkers::visibleMarkers() const {
  std::vector<StrokeMarkerView> views;
  Camera* cam = Camera::main();
  const auto& markers = PC->drawingModeTargets;
  // Mirrors the throw's own rule: with two or more markers, a stroke that touched open
  // ground does not throw at its first one.
  const bool skipFirst = PC->ignoreFirst && markers.size() >= 2;
  for (size_t i = 0; i < markers.size(); ++i) {
    const Node* marker = markers[i].get();
    if (!marker) continue;
    const Vec3 p = cam->worldToScreenPoint(marker->position());
    if (p.z <= 0) continue;  // behind the camera
    // A body-part marker belongs to its enemy; every other marker is a target of its own.
    const Node* parent = marker->parent();
    const bool onBodyPart = parent && parent->layer() == layers::kBodyPart &&
                            i < PC->drawingModeRoots.size() && PC->drawingModeRoots[i];
    views.push_back({Vec2(p.x, p.y), onBodyPart ? PC->drawingModeRoots[i].get() : nullptr,
                     !(i == 0 && skipFirst)});
  }
  return views;
}

void StrokeMarkers::paint(const StrokeMark& mark, float d) const {
  const float fade = mark.faint ? 0.35f : 1.0f;
  Color ring = ringColor, centre = centreColor;
  ring.a *= fade;
  centre.a *= fade;
  const Vec2 p = mark.at;
  Gui::ellipse({p.x - d / 2, p.y - d / 2, d, d}, ring);
  Gui::ellipse({p.x - d / 3, p.y - d / 3, d * 2 / 3, d * 2 / 3}, centre);
  Gui::label({p.x - d / 2, p.y - d / 2, d, d}, std::to_string(mark.number), d * 0.5f,
             {1, 1, 1, fade}, TextAnchor::MiddleCenter);
  if (mark.throws < 2) return;
  // The badge sits on the ring's upper right edge, clear of the number.
  const Rect badge{p.x + d * 0.2f, p.y + d * 0.2f, d * 0.7f, d * 0.5f};
  Gui::ellipse(badge, badgeColor);
  Gui::label(badge, "x" + std::to_string(mark.throws), d * 0.36f, ringColor,
             TextAnchor::MiddleCenter);
}

std::vector<StrokeMark> StrokeMarkers::marks() {
  if (!PC) PC = scene()->findFirst<PlayerController>();
  // A level that ended mid-stroke leaves its markers behind: they never paint over the cards.
  if (!SceneController::levelActive || !PC || !Camera::main() || !PC->drawingControls) return {};
  return placeStrokeMarks(visibleMarkers());
}

void StrokeMarkers::onGUI() {
  const float d = size * float(engine().screenWidth);
  for (const StrokeMark& mark : marks())
    paint(mark, d);
}

}  // namespace arc
