/*
 * Sets the body's sleep threshold to zero; without a body, nothing happens.
 */
#include "game/flow/NoSleep.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {

void NoSleep::start() {
  if (RigidBody* body = getComponent<RigidBody>()) body->setSleepThreshold(0);
}

}  // namespace arc
