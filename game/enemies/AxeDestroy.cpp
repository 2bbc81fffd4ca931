#include "game/enemies/AxeDestroy.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace arc {
namespace {

constexpr float kCheckInterval = 0.1f;  // scaled seconds: slow motion checks less often
constexpr float kBehindAngle = 90;

}  // namespace

void AxeDestroy::reflect(Reflector& r) {
  r.field("activated", activated);
}

void AxeDestroy::start() {
  startSequence(CheckForDestroy());
}

bool AxeDestroy::behindCamera(Node& cam) const {
  return angleBetween(cam.forward(), node().position() - cam.position()) > kBehindAngle;
}

Sequence AxeDestroy::CheckForDestroy() {
  Ref<Node> cam;
  if (Camera* main = Camera::main()) cam = &main->node();
  for (;;) {
    // A scene whose camera comes later (or goes) is looked up again.
    if (!cam)
      if (Camera* main = Camera::main()) cam = &main->node();
    if (activated && cam && behindCamera(*cam)) {
      // While the mesh still hangs under its axe node, the whole axe goes.
      Node* parent = node().parent();
      scene()->destroy(parent ? parent : &node());
      co_return;
    }
    co_await waitSeconds(kCheckInterval);
  }
}

}  // namespace arc
