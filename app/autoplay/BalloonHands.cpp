#include "app/autoplay/BalloonHands.h"

namespace arc::autoplay {
namespace {

constexpr float kBalloonSpeed = 12;  // metres per second of the balloon projectile
constexpr int kBalloonsToLift = 3;   // balloons that carry an enemy away
constexpr float kCoolDown = 0.3f;    // game seconds between taps
constexpr float kSettle = 2.5f;      // a tied balloon's time to lift and count

}  // namespace

void BalloonHands::reset() {
  readyAt_ = 0;
  attempts_.clear();
}

void BalloonHands::play(const Sight& sight, Finger& finger, double now) {
  if (!sight.camera || now < readyAt_ || finger.down() || sight.balloonsShown < 1) return;
  for (const Target* t : worthTargets(sight)) {
    // A drone takes one balloon, an enemy three; a barrel is no use to lift.
    if (t->kind == TargetKind::Barrel) continue;
    const int wanted = t->kind == TargetKind::Enemy ? kBalloonsToLift : 1;
    if (attempts_.recent(t->root.get(), now) >= wanted) continue;
    const float flight = distance(sight.player, t->aim) / kBalloonSpeed;
    Vec2 at = t->screen;
    Vec2 ahead;
    if (sight.onPlayfield(lead(*t, flight), ahead)) at = ahead;
    finger.tap(at);
    attempts_.note(t->root.get(), now, flight + kSettle);
    readyAt_ = now + kCoolDown;
    return;
  }
}

}  // namespace arc::autoplay
