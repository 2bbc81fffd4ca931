#include "game/cutting/DestroyIfFallen.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {
namespace {

constexpr float kFloor = -20;  // world height below which nothing comes back

}  // namespace

bool DestroyIfFallen::fallen() const {
  if (!checkChild) return node().position().y < kFloor;
  Node* first = node().child(0);
  return !first || first->position().y < kFloor;
}

void DestroyIfFallen::update() {
  if (fallen())
    if (Scene* s = scene()) s->destroy(&node());
}

}  // namespace arc
