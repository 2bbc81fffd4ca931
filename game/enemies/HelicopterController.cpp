/*
 * Spins the rotor node by an angle scaled with the frame time, so its speed does not depend on
 * frame rate.
 */
#include "game/enemies/HelicopterController.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace arc {

void HelicopterController::reflect(Reflector& r) {
  r.field("arm", arm);
  r.field("rotationSpeed", rotationSpeed);
}

void HelicopterController::update() {
  if (arm) arm->rotate(Vec3(0, rotationSpeed * time().deltaTime, 0));
}

}  // namespace arc
