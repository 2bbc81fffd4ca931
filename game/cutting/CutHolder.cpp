/*
 * Keeps the body from falling asleep and answers whether a given shuriken is already in the cut
 * record.
 */
#include "game/cutting/CutHolder.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {

void CutHolder::reflect(Reflector& r) {
  r.field("previousCuts", previousCuts);
  r.field("lastCutNormal", lastCutPlane.normal);
  r.field("lastCutDistance", lastCutPlane.d);
}

void CutHolder::start() {
  if (auto* body = getComponent<RigidBody>()) body->setSleepThreshold(0);
}

// Compares node identity, so a different shuriken does not match, and an empty record gives false.
bool CutHolder::cutBy(const Node* shuriken) const {
  return std::any_of(previousCuts.begin(), previousCuts.end(),
                     [shuriken](const Ref<Node>& n) { return n.get() == shuriken; });
}

}  // namespace arc
