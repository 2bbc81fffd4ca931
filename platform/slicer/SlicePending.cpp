/*
 * Takes the pending mark off through the scene's destroy, on the component's own tick or early by
 * release(); without a scene neither does anything.
 */
#include "platform/slicer/SlicePending.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {

void SlicePending::update() {
  if (Scene* s = scene()) s->destroy(this);
}

void SlicePending::release(Node& piece) {
  SlicePending* p = piece.getComponent<SlicePending>();
  if (p && piece.scene()) piece.scene()->destroy(p);
}

bool SlicePending::isPending(const Node& node) {
  return node.getComponent<SlicePending>();
}

}  // namespace arc
