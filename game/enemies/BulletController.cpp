#include "game/enemies/BulletController.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace arc {
namespace {

constexpr float kBulletGrowRate = 25;  // fraction of the way to full size per second

}  // namespace

void BulletController::update() {
  const float dt = time().deltaTime;
  Node& self = node();
  self.setLocalScale(lerp(self.localScale(), Vec3(1), dt * kBulletGrowRate));
  self.translateLocal(kForward * (speed * dt));
}

}  // namespace arc
