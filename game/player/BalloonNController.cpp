/*
 * Lists balloons in order of arrival and, when an addition takes the list past maxN, calls
 * CallDestroy on the front one, which leaves at once or is marked to leave later. Entries stay
 * listed until RemoveObj.
 */
#include "game/player/BalloonNController.h"

#include <algorithm>

#include "game/player/BalloonController.h"
#include "platform/core/Node.h"

namespace arc {

void BalloonNController::reflect(Reflector& r) {
  r.field("maxN", maxN);
  r.field("allBalloons", allBalloons);
}

void BalloonNController::awake() {
  // The count is static and outlives this component, so it is reset here.
  currentN = 0;
}

void BalloonNController::AddObj(Node* obj) {
  allBalloons.emplace_back(obj);
  ++currentN;
  // Tests the list, not currentN, which RemoveObj also lowers for unlisted nodes.
  if (int(allBalloons.size()) <= maxN) return;
  // The oldest entry is marked again on every further addition while it is still listed.
  Node* oldest = allBalloons.front().get();
  if (!oldest) return;
  if (BalloonController* balloon = oldest->getComponent<BalloonController>())
    balloon->CallDestroy();
}

void BalloonNController::RemoveObj(Node* obj) {
  auto listed = std::find_if(allBalloons.begin(), allBalloons.end(),
                             [obj](const Ref<Node>& n) { return n.get() == obj; });
  if (listed != allBalloons.end()) allBalloons.erase(listed);
  --currentN;
}

}  // namespace arc
