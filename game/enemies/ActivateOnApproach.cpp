#include "game/enemies/ActivateOnApproach.h"

#include <algorithm>

#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {
namespace {

// A node has run its first frame once every enabled component on it has started.
bool setUp(const Node& n) {
  return std::all_of(n.components().begin(), n.components().end(),
                     [](const auto& c) { return !c->enabled() || c->started(); });
}

float flatDistance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void ActivateOnApproach::reflect(Reflector& r) {
  r.field("targets", targets);
  r.field("distance", distance);
  r.field("waypoint", waypoint);
  r.field("PC", PC);
  r.field("activated", activated);
  r.op("Activate", this, &ActivateOnApproach::Activate);
}

void ActivateOnApproach::update() {
  if (!activated && SceneController::levelActive && playerApproached()) Activate();
  wakePending();
}

bool ActivateOnApproach::playerApproached() {
  if (!PC) PC = scene()->findFirst<PlayerController>();
  if (!PC) return false;
  if (waypoint > 0 && PC->waypointN >= waypoint) return true;
  return distance > 0 && flatDistance(PC->node().position(), node().position()) <= distance;
}

void ActivateOnApproach::Activate() {
  if (activated) return;
  activated = true;
  for (const Ref<Node>& t : targets)
    if (t) pending_.push_back(t);
  wakePending();
}

// A target that has not had its first frame yet (placed inactive, or made this frame) would
// undo the wake in its own setup, as a drone does; it is woken again once that setup has run.
void ActivateOnApproach::wakePending() {
  std::erase_if(pending_, [](const Ref<Node>& t) {
    if (!t) return true;
    const bool ready = setUp(*t);
    t->setActive(true);
    return ready;
  });
}

}  // namespace arc
