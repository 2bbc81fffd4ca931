#include "game/cutting/ArmorController.h"

#include "game/audio/Sfx.h"
#include "game/effects/ImpactEffects.h"
#include "platform/core/Engine.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kForwardDrift = 1.2f;  // m/s along the enemy's facing
constexpr float kBurst = 2000;         // force (and torque) per metre from the plates' centre

}  // namespace

void ArmorController::reflect(Reflector& r) {
  r.op("Fracture", this, &ArmorController::Fracture);
}

Vec3 ArmorController::platesCentre() const {
  Vec3 sum(0);
  for (const auto& plate : node().children())
    sum += plate->position();
  return sum / float(node().childCount());
}

void ArmorController::update() {
  if (engine().input.getKey(Key::Space)) Fracture();
}

void ArmorController::Fracture() {
  Node& group = node();
  const size_t plates = group.childCount();
  if (plates > 0) {
    sfx::play(Sfx::Clang);
    const Vec3 centre = platesCentre();
    ImpactEffects::armourBrokeAt(centre);
    const Vec3 drift = group.root()->forward() * kForwardDrift;
    // Each detach removes the first child, so the loop always takes the current first one.
    for (size_t i = 0; i < plates; ++i) {
      Node* plate = group.child(0);
      if (!plate) break;
      plate->setActive(true);
      if (auto* body = plate->getComponent<RigidBody>()) {
        body->setKinematic(false);  // worn plates may be held to the body
        body->setVelocity(drift);
        const Vec3 push = (plate->position() - centre) * kBurst;
        body->addForce(push, ForceMode::Force);
        body->addTorque(push, ForceMode::Force);
      }
      plate->setParent(nullptr, true);
    }
  }
  if (Scene* s = scene()) s->destroy(&group);
}

}  // namespace arc
