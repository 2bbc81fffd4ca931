#include "app/autoplay/TrajectoryHands.h"

#include "platform/physics/Physics.h"

namespace arc::autoplay {
namespace {

constexpr float kShurikenSpeed = 20;  // metres per second, as a player learns it
constexpr float kCoolDown = 0.27f;    // game seconds between throws
constexpr float kSettle = 0.35f;      // after the expected arrival, before throwing at it again
constexpr uint32_t kStickMask = (1u << 0) | (1u << 19);  // ground, walls, traps
constexpr float kTargetSlack = 0.6f;  // metres of the arc's end that may graze the target's floor
constexpr int kNoPreviewFrames = 4;
constexpr float kNoticeRange = 16;  // metres: a standing player this near is seen by enemies
constexpr int kInFlightAtOnce = 2;  // throws on their way to one target when time presses

// Drags to try, as shares of the largest bend: none, up, the sides, the diagonals, halves.
constexpr Vec2 kBends[] = {{0, 0},        {0, 1},    {1, 0},    {-1, 0},   {0.7f, 0.7f},
                           {-0.7f, 0.7f}, {0, 0.5f}, {0.5f, 0}, {-0.5f, 0}};
constexpr int kBendCount = int(sizeof(kBends) / sizeof(kBends[0]));

// Metres of the preview arc that run into something a shuriken sticks in.
float blockedLength(const std::vector<Vec3>& arc) {
  // The first 50 points trace the flight; the rest is the tail past the aim point.
  const size_t flightPoints = std::min<size_t>(arc.size(), 50);
  if (flightPoints < 2) return 0;
  float total = 0;
  for (size_t i = 1; i < flightPoints; ++i)
    total += distance(arc[i - 1], arc[i]);
  float travelled = 0, blocked = 0;
  for (size_t i = 1; i < flightPoints; ++i) {
    const Vec3 d = arc[i] - arc[i - 1];
    const float len = length(d);
    if (len > kEpsilon && travelled + len < total - kTargetSlack) {
      RaycastHit hit;
      if (Physics::raycast({arc[i - 1], d / len}, hit, len, kStickMask, QueryTriggers::Ignore))
        blocked += len - hit.distance + 0.01f;
    }
    travelled += len;
  }
  return blocked;
}

// A standing player is in a hurry while an armed enemy near it can still throw, and once an axe
// is in the air: it dies when the axe arrives unless every enemy of the stop is down by then.
bool hurried(const Sight& sight, const Target& t) {
  if (sight.playerMoving || t.kind != TargetKind::Enemy || t.range > kNoticeRange) return false;
  if (t.armed) return true;
  for (const Target& other : sight.targets)
    if (other.kind == TargetKind::Axe) return true;
  return false;
}

}  // namespace

void TrajectoryHands::reset() {
  aiming_ = false;
  target_ = nullptr;
  readyAt_ = 0;
  attempts_.clear();
}

void TrajectoryHands::play(const Sight& sight, Finger& finger, double now) {
  if (!sight.camera) return;
  if (aiming_) {
    aim(sight, finger, now);
    return;
  }
  if (finger.down() || now < readyAt_) return;
  pressOnTarget(sight, finger, now);
}

void TrajectoryHands::pressOnTarget(const Sight& sight, Finger& finger, double now) {
  for (const Target* t : worthTargets(sight)) {
    const int inFlight = attempts_.recent(t->root.get(), now);
    const bool again = closeIn(*t) || (hurried(sight, *t) && inFlight < kInFlightAtOnce);
    if (inFlight > 0 && !again) continue;
    const float dist = distance(sight.player, t->aim);
    flight_ = dist / kShurikenSpeed;
    // Where no plate shows: a plate spends the shuriken that breaks it.
    Vec2 at = t->screen;
    Vec2 ahead;
    if (sight.onPlayfield(t->bare + t->velocity * flight_, ahead)) at = ahead;
    finger.press(at);
    aiming_ = true;
    target_ = t->root;
    pressedAt_ = at;
    // A drag of a sixtieth of the distance (in screen shares) bends the arc the most.
    bendLimit_ = sight.screenSize * (dist / 5 / 12);
    bend_ = 0;
    waited_ = 0;
    bestBend_ = 0;
    bestBlocked_ = 1e9f;
    backToBest_ = false;
    return;
  }
}

void TrajectoryHands::aim(const Sight& sight, Finger& finger, double now) {
  if (sight.preview.empty()) {
    // The press was not taken (cool-down, or the aim was cancelled): start over.
    if (++waited_ >= kNoPreviewFrames) {
      finger.release();
      aiming_ = false;
      readyAt_ = now + 0.05;
    }
    return;
  }
  if (backToBest_) {
    letGo(finger, now);
    return;
  }
  const float blocked = blockedLength(sight.preview);
  if (blocked < bestBlocked_) {
    bestBlocked_ = blocked;
    bestBend_ = bend_;
  }
  if (blocked <= 0) {
    letGo(finger, now);
    return;
  }
  if (bend_ + 1 >= kBendCount) {
    // Nothing clears: go back to the least blocked arc and let go from there.
    bend_ = bestBend_;
    finger.move(pressedAt_ + kBends[bend_] * bendLimit_);
    backToBest_ = true;
    return;
  }
  ++bend_;
  finger.move(pressedAt_ + kBends[bend_] * bendLimit_);
}

void TrajectoryHands::letGo(Finger& finger, double now) {
  finger.release();
  aiming_ = false;
  readyAt_ = now + kCoolDown;
  if (target_) attempts_.note(target_.get(), now, flight_ + kSettle);
}

}  // namespace arc::autoplay
