/*
 * Each late update rebuilds the list of outlines to light from the player's current aim, then
 * switches off the previous list and switches on the new one, so the highlights go out once aiming
 * ends.
 */
#include "game/effects/AimHighlight.h"

#include <algorithm>

#include "game/player/PlayerController.h"
#include "platform/core/Node.h"
#include "platform/render/Outline.h"

namespace arc {

void AimHighlight::reflect(Reflector& r) {
  r.field("player", player);
}

Outline* AimHighlight::outlineOf(Node* node) {
  for (Node* n = node; n; n = n->parent())
    if (auto* o = n->getComponent<Outline>()) return o;
  return nullptr;
}

void AimHighlight::mark(Node* node) {
  Outline* o = outlineOf(node);
  if (!o) return;
  if (std::find(lit_.begin(), lit_.end(), Ref<Outline>(o)) == lit_.end()) lit_.emplace_back(o);
}

void AimHighlight::lateUpdate() {
  const PlayerController* p = player.get();
  if (!p) return;
  previous_.swap(lit_);
  lit_.clear();
  if (p->aiming) {
    if (p->trajectoryControls && p->targetObject) mark(p->targetObject->parent());
    for (const Ref<Node>& root : p->drawingModeRoots)
      mark(root.get());
  }
  // Off comes before on, because an outline in both lists must end the pass lit.
  for (const Ref<Outline>& o : previous_)
    if (o) o->highlighted = false;
  for (const Ref<Outline>& o : lit_)
    if (o) o->highlighted = true;
}

}  // namespace arc
