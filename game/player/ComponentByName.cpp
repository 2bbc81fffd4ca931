/*
 * Finds components by comparing type name text, passing over those pending destruction; the scene
 * search also requires the match to be active and enabled.
 */
#include "game/player/ComponentByName.h"

namespace arc {

Component* componentNamed(const Node& node, std::string_view typeName) {
  for (const auto& c : node.components())
    if (!c->destroyPending() && typeName == c->type().name) return c.get();
  return nullptr;
}

Component* findFirstComponentNamed(const Scene& scene, std::string_view typeName) {
  Component* found = nullptr;
  scene.forEachNode([&](Node& n) {
    // The walk goes on after a match, so this keeps the first.
    if (found) return;
    if (Component* c = componentNamed(n, typeName); c && c->isActiveAndEnabled()) found = c;
  });
  return found;
}

}  // namespace arc
