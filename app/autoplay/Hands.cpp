#include "app/autoplay/Hands.h"

#include <algorithm>

#include "app/autoplay/BalloonHands.h"
#include "app/autoplay/DrawingHands.h"
#include "app/autoplay/TrajectoryHands.h"
#include "platform/core/Node.h"

namespace arc::autoplay {
namespace {
constexpr float kNearRange = 16;      // metres: worth it even while walking
constexpr float kStandingRange = 30;  // metres: worth it once the player stands
constexpr float kBlastReach = 3;      // metres from a barrel to an enemy it would catch
constexpr float kCloseIn = 6;         // metres: an enemy this near is played on without pause
}  // namespace

std::unique_ptr<Hands> makeHands(ControlMode mode) {
  switch (mode) {
    case ControlMode::Trajectory:
      return std::make_unique<TrajectoryHands>();
    case ControlMode::Drawing:
      return std::make_unique<DrawingHands>();
    case ControlMode::Balloon:
      return std::make_unique<BalloonHands>();
  }
  return nullptr;
}

std::vector<const Target*> worthTargets(const Sight& sight) {
  const float reach = sight.playerMoving ? kNearRange : kStandingRange;
  std::vector<const Target*> out;
  // An enemy with an axe throws it as soon as the player stops near it: it goes first.
  for (const Target& t : sight.targets)
    if (t.kind == TargetKind::Enemy && t.armed && t.range < kStandingRange) out.push_back(&t);
  for (const Target& t : sight.targets)
    if ((t.kind == TargetKind::Enemy || t.kind == TargetKind::Drone) && !t.armed && t.range < reach)
      out.push_back(&t);
  for (const Target& barrel : sight.targets) {
    if (barrel.kind != TargetKind::Barrel || barrel.range > reach) continue;
    const bool catches = std::any_of(out.begin(), out.end(), [&](const Target* e) {
      return e->kind == TargetKind::Enemy && distance(e->aim, barrel.aim) < kBlastReach;
    });
    if (catches) out.push_back(&barrel);
  }
  return out;
}

bool closeIn(const Target& target) {
  return target.kind == TargetKind::Enemy && target.range < kCloseIn;
}

Vec3 lead(const Target& target, float flight) {
  return target.aim + target.velocity * flight;
}

void Attempts::note(const Node* root, double now, double settle) {
  plays_.erase(std::remove_if(plays_.begin(), plays_.end(),
                              [now](const Play& p) { return !p.root || p.settled < now; }),
               plays_.end());
  plays_.push_back({Ref<Node>(const_cast<Node*>(root)), now + settle});
}

int Attempts::recent(const Node* root, double now) const {
  return int(std::count_if(plays_.begin(), plays_.end(), [&](const Play& p) {
    return p.root.get() == root && p.settled >= now;
  }));
}

}  // namespace arc::autoplay
