#include "app/autoplay/BalloonHands.h"

#include <algorithm>
#include <map>
#include <string>

#include "game/Layers.h"
#include "game/ropes/Attacher.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace arc::autoplay {
namespace {

constexpr float kBalloonSpeed = 12;     // metres per second of the balloon projectile
constexpr float kCoolDown = 0.3f;       // game seconds between taps
constexpr float kSettle = 0.4f;         // after it lands, the time a tie takes to show
constexpr float kThrowReach = 16;       // an armed guard throws at a player standing this near
constexpr float kNear = 8;              // metres: a guard this near takes a balloon anywhere
constexpr float kArriving = 4;          // metres a walking player may still come nearer
constexpr float kContact = 1.25f;       // a guard this near a standing player kills it
constexpr float kAnimalContact = 2;     // the same for an animal
constexpr float kWalking = 0.3f;        // m/s: a guard that moves faster walks in
constexpr float kAxeReach = 14;         // metres: a flying axe this near gets a balloon
constexpr float kAxeFlying = 2;         // m/s: an axe that moves faster is in the air
constexpr float kMuzzle = 0.25f;        // the balloon leaves this far in front of the character
constexpr float kBalloonRadius = 0.3f;  // the balloon's reach around its flight line
constexpr float kMissMemory = 5;        // seconds a part whose balloon caught elsewhere waits
constexpr float kHighAim = 0.8f;        // the second aim point, this share of the way to the top
constexpr int kToCarryOff = 3;          // balloons that carry a guard off
constexpr int kToCarryOffAnimal = 5;

// What a tap lands on (the game's own choice) and what a balloon in flight ties to.
constexpr uint32_t kTapMask = layers::layerMask(layers::kGround, layers::kBodyPart, layers::kProp,
                                                layers::kBarrel, layers::kDrone, layers::kBuilding);
constexpr uint32_t kFlightMask =
    kTapMask | layers::layerMask(layers::kTrapPart, layers::kBalloon, layers::kAxe);

bool endsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
bool isLeg(const Node& part) {
  return part.name.rfind("UpperLeg.", 0) == 0 || part.name.rfind("LowerLeg.", 0) == 0;
}
bool isAxeArm(const Node& part) {
  return (part.name.rfind("UpperArm.", 0) == 0 || part.name.rfind("LowerArm.", 0) == 0) &&
         endsWith(part.name, ".R");
}
char sideOf(const Node& part) {
  return endsWith(part.name, ".L") ? 'L' : endsWith(part.name, ".R") ? 'R' : 0;
}

// The body parts of an enemy that a tap can land on, by name.
std::vector<Collider*> partsOf(Node& root) {
  std::vector<Collider*> all, out;
  root.getComponentsInChildren(all);
  for (Collider* c : all)
    if (c->enabled() && c->layer() == layers::kBodyPart && !c->isTrigger()) out.push_back(c);
  return out;
}

bool animalBody(const std::vector<Collider*>& parts) {
  return std::none_of(parts.begin(), parts.end(),
                      [](const Collider* c) { return isLeg(c->node()); });
}

float horizontal(const Vec3& v) {
  return length(Vec2(v.x, v.z));
}

// The balloon is a ball as wide as kBalloonRadius by the time it arrives: its centre line and
// four lines along its rim must reach the target before anything else.
bool clearFlight(const Vec3& from, const Vec3& to, const Node& root) {
  const Vec3 d = to - from;
  const float dist = length(d);
  if (dist < kEpsilon) return false;
  const Vec3 dir = d / dist;
  Vec3 side = cross(dir, kUp);
  side = length(side) < kEpsilon ? Vec3(1, 0, 0) : normalize(side);
  const Vec3 up = cross(side, dir);
  for (const Vec3& offset : {Vec3(0), side, -side, up, -up}) {
    RaycastHit hit;
    if (Physics::raycast({from + offset * kBalloonRadius, dir}, hit, dist, kFlightMask,
                         QueryTriggers::Ignore) &&
        hit.collider->node().root() != &root && hit.distance < dist - kBalloonRadius)
      return false;
  }
  return true;
}

// The parts worth a balloon, best first: thighs (wide, clear of the ground), then shins.
int legRank(const Node& part) {
  return part.name.rfind("UpperLeg.", 0) == 0 ? 0 : 1;
}

}  // namespace

// Ropes that end on body parts (the hook of a tied balloon hangs under the part it holds), and
// the balloons still on their way, by part and by enemy.
struct BalloonHands::Ties {
  std::map<const Node*, int> onPart, onRoot;

  // Only the ropes seen tied now.
  Ties() {
    for (Attacher* a : engine().scene().findAll<Attacher>()) {
      if (!a->attached) continue;
      Node* part = a->node().parent();
      if (!part) continue;
      ++onPart[part];
      ++onRoot[part->root()];
    }
  }
  // Counts the balloons on their way as well.
  void addOnTheWay(const std::vector<Shot>& shots) {
    for (const Shot& s : shots) {
      if (s.part) ++onPart[s.part.get()];
      if (s.root) ++onRoot[s.root.get()];
    }
  }
  int part(const Node* n) const {
    auto it = onPart.find(n);
    return it == onPart.end() ? 0 : it->second;
  }
  int root(const Node* n) const {
    auto it = onRoot.find(n);
    return it == onRoot.end() ? 0 : it->second;
  }
  // A leg side that holds a balloon or has one on the way.
  bool legTaken(const std::vector<Collider*>& parts, char side) const {
    return std::any_of(parts.begin(), parts.end(), [&](const Collider* c) {
      return isLeg(c->node()) && sideOf(c->node()) == side && part(&c->node()) > 0;
    });
  }
};

void BalloonHands::reset() {
  readyAt_ = 0;
  shots_.clear();
  misses_.clear();
}

bool BalloonHands::missed(const Node& part) const {
  return std::any_of(misses_.begin(), misses_.end(),
                     [&](const Miss& m) { return m.part.get() == &part; });
}

// The middle of a part, or else high on it: a balloon whose flight to the middle clips a low
// wall, a tent or a spike rack in front may still clear it aimed at the upper edge.
bool BalloonHands::aimAtPart(const Sight& sight, const Collider& part, Tap& tap) const {
  const Bounds b = part.bounds();
  const Vec3 mid = b.center();
  for (const Vec3& point : {mid, mid + Vec3(0, (b.max.y - mid.y) * kHighAim, 0)}) {
    Vec2 screen;
    if (sight.onPlayfield(point, screen) && reachable(sight, *part.node().root(), screen, tap) &&
        !missed(*tap.part))
      return true;
  }
  return false;
}

// The tap lands where the camera's ray through `screen` first meets something; it counts when
// that is a part of `root` and the balloon's straight flight from the character gets there.
bool BalloonHands::reachable(const Sight& sight, const Node& root, Vec2 screen, Tap& tap) const {
  RaycastHit hit;
  if (!Physics::raycast(sight.cam->screenPointToRay(screen), hit, Physics::kInfinity, kTapMask,
                        QueryTriggers::Ignore))
    return false;
  Node& touched = hit.collider->node();
  if (touched.root() != &root) return false;
  if (!clearFlight(sight.player + sight.playerForward * kMuzzle, hit.point, root)) return false;
  tap.screen = screen;
  tap.world = hit.point;
  tap.part = &touched;
  return true;
}

// Part by part, in the order that carries the guard off soonest: the axe arm of an armed guard,
// then a leg it still stands on, then (two balloons in) anything.
bool BalloonHands::aimAtEnemy(const Sight& sight, const Ties& ties, const Target& target,
                              Tap& tap) const {
  Node& root = *target.root;
  const std::vector<Collider*> parts = partsOf(root);
  const bool animal = animalBody(parts);
  const int held = ties.root(&root);
  const bool legsTaken = !animal && ties.legTaken(parts, 'L') && ties.legTaken(parts, 'R');
  if (legsTaken || held >= (animal ? kToCarryOffAnimal : kToCarryOff)) return false;  // enough
  const bool anyPart = animal || held >= kToCarryOff - 1;
  // A balloon on the axe arm keeps the axe in the hand for as long as it is tied.
  const bool armTaken = std::any_of(parts.begin(), parts.end(), [&](const Collider* c) {
    return isAxeArm(c->node()) && ties.part(&c->node()) > 0;
  });
  const bool disarm = target.armed && !armTaken;
  auto wanted = [&](const Node& part) {
    if (anyPart) return true;
    if (disarm) return isAxeArm(part);
    return isLeg(part) && !ties.legTaken(parts, sideOf(part));
  };
  std::vector<Collider*> order = parts;
  // Thighs before shins, and otherwise the biggest parts first: they are the easiest to hit.
  auto rank = [](const Collider* c) {
    const Vec3 size = c->bounds().size();
    return isLeg(c->node()) ? float(legRank(c->node())) : 2 - size.x * size.y;
  };
  std::sort(order.begin(), order.end(),
            [&](const Collider* a, const Collider* b) { return rank(a) < rank(b); });
  for (const Collider* c : order) {
    if (!wanted(c->node()) || missed(c->node())) continue;
    if (aimAtPart(sight, *c, tap) && wanted(*tap.part)) return true;
  }
  // Nothing it wants shows: near or armed, any part still counts toward carrying it off.
  if (!anyPart && (target.armed || target.range < kNear)) {
    for (const Collider* c : order) {
      if (!missed(c->node()) && aimAtPart(sight, *c, tap)) return true;
    }
  }
  return false;
}

// An axe in the air comes down the line from its thrower: a balloon sent at it meets it.
bool BalloonHands::aimAtAxe(const Sight& sight, double now, Tap& tap, const Target*& chosen) const {
  for (const Target& t : sight.targets) {
    if (t.kind != TargetKind::Axe || t.range > kAxeReach || length(t.velocity) < kAxeFlying)
      continue;
    if (dot(t.velocity, sight.player - t.aim) <= 0) continue;  // falling away
    const bool sent = std::any_of(shots_.begin(), shots_.end(), [&](const Shot& s) {
      return s.root.get() == t.root.get() && s.lands >= now;
    });
    if (sent) continue;
    tap.screen = t.screen;
    tap.world = t.aim;
    tap.part = t.root.get();
    chosen = &t;
    return true;
  }
  return false;
}

// A balloon that has tied on is no longer on its way: each new rope seen on a target takes the
// oldest balloon sent at it off the list (counted twice, a guard with one balloon on a leg looked
// as if it had two, and took its third on the same leg).
void BalloonHands::forgetLanded(double now, const Ties& tied) {
  misses_.erase(std::remove_if(misses_.begin(), misses_.end(),
                               [now](const Miss& m) { return !m.part || m.until < now; }),
                misses_.end());
  std::map<const Node*, int> landed;  // per target: ropes new since its oldest balloon was sent
  std::vector<Shot> flying;
  for (Shot& s : shots_) {
    if (!s.root) continue;
    const Node* root = s.root.get();
    const int tiedNow = tied.root(root);
    auto seen = landed.find(root);
    if (seen == landed.end()) seen = landed.emplace(root, tiedNow - s.tiedBefore).first;
    if (seen->second > 0) {
      --seen->second;
      continue;
    }
    if (s.lands < now) {  // it should have tied by now: it caught on something else
      if (s.part && s.part.get() != root) misses_.push_back({s.part, now + kMissMemory});
      continue;
    }
    s.tiedBefore = tiedNow;
    flying.push_back(s);
  }
  shots_ = std::move(flying);
}

void BalloonHands::play(const Sight& sight, Finger& finger, double now) {
  const Ties tied;  // the ropes seen this frame
  forgetLanded(now, tied);
  if (!sight.camera || now < readyAt_ || finger.down() || sight.balloonsShown < 1) return;

  Tap tap;
  const Target* chosen = nullptr;
  if (!aimAtAxe(sight, now, tap, chosen)) {
    Ties ties = tied;
    ties.addOnTheWay(shots_);
    const float reach = sight.playerMoving ? kThrowReach : 30.f;
    // Seconds until each one can hurt the standing player: an armed guard at once, a walker
    // when it arrives, one that stands still only once it starts. Of those, an animal goes
    // first: it takes five balloons and runs in twice as fast.
    auto urgency = [&](const Target& t) {
      if (t.kind == TargetKind::Drone) return 20.f + t.range;
      if (t.armed && t.range < kThrowReach) return t.range / 100;
      const bool animal = animalBody(partsOf(*t.root));
      const float speed = horizontal(t.velocity);
      if (speed > kWalking)
        return std::max(0.f, t.range - (animal ? kAnimalContact : kContact)) / speed;
      return (animal ? 30.f : 40.f) + t.range;
    };
    std::vector<std::pair<float, const Target*>> ranked;
    for (const Target& t : sight.targets)
      if ((t.kind == TargetKind::Enemy || t.kind == TargetKind::Drone) && t.range < reach)
        ranked.push_back({urgency(t), &t});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Target*> order;
    for (const auto& r : ranked)
      order.push_back(r.second);
    // An armed guard throws the moment the player stands in its reach: a balloon stays on the
    // gauge for its axe, and only a tap on an armed guard itself may spend it.
    const bool armedNear = std::any_of(order.begin(), order.end(), [](const Target* t) {
      return t->armed && t->range < kThrowReach + kArriving;
    });
    const int spare = sight.balloonsShown - (armedNear ? 1 : 0);
    for (const Target* t : order) {
      if (spare < 1 && !t->armed) continue;
      if (t->kind == TargetKind::Drone) {
        if (ties.root(t->root.get()) > 0) continue;
        if (!reachable(sight, *t->root, t->screen, tap)) continue;
      } else if (!aimAtEnemy(sight, ties, *t, tap)) {
        continue;
      }
      chosen = t;
      break;
    }
  }
  if (!chosen) return;
  finger.tap(tap.screen);
  const float flight = distance(sight.player, tap.world) / kBalloonSpeed;
  shots_.push_back(
      {chosen->root, Ref<Node>(tap.part), now + flight + kSettle, tied.root(chosen->root.get())});
  readyAt_ = now + kCoolDown;
}

}  // namespace arc::autoplay
