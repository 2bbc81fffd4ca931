#include "game/cutting/KillPart.h"
#include "game/Layers.h"

#include "game/cutting/Barrel.h"
#include "game/enemies/EnemyController.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kDropDelay = 1;        // scaled seconds held still after it appears
constexpr float kHeightMargin = 0.9f;  // a lifted load kills only enemies this far below it

}  // namespace

void KillPart::reflect(Reflector& r) {
  r.field("destructible", destructible);
  r.field("hasToBePickedUp", hasToBePickedUp);
  r.field("rb", rb);
  r.field("activated", activated);
  r.field("building", building);
}

void KillPart::awake() {
  rb = getComponent<RigidBody>();
  if (rb) rb->setSleepThreshold(0);
  if (!building) startSequence(dropAfterASecond());
}

Sequence KillPart::dropAfterASecond() {
  co_await waitSeconds(kDropDelay);
  if (rb) rb->setKinematic(false);
}

void KillPart::killFromAbove(Node& part) {
  Node* root = part.root();
  if (!root->compareTag("Enemy")) return;
  auto* enemy = root->getComponent<EnemyController>();
  if (!enemy || enemy->onPlatform) return;
  if (hasToBePickedUp && !(activated && root->position().y < node().position().y - kHeightMargin))
    return;
  enemy->Die();
}

void KillPart::setOffBarrelBelow(Node& barrel) {
  if (hasToBePickedUp || node().position().y <= barrel.position().y) return;
  if (auto* b = barrel.getComponent<Barrel>()) b->Explode();
}

void KillPart::onCollisionEnter(const Collision& collision) {
  if (!collision.node) return;
  Node& other = *collision.node;
  // The collision path reaches enemies through their limbs only: the whole-body volumes are
  // triggers and arrive through onTriggerEnter.
  if (other.layer() == layers::kBodyPart) killFromAbove(other);
  if (other.layer() == layers::kBarrel) setOffBarrelBelow(other);
}

void KillPart::onTriggerEnter(Collider& other) {
  const int layer = other.node().layer();
  if (layer == layers::kBodyPart || layer == layers::kWholeBody) killFromAbove(other.node());
}

}  // namespace arc
