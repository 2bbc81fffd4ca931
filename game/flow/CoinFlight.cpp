/*
 * Plays a reward as coins flying to a counter. Waking makes a pool of inactive clones, enabling
 * resets the run from SceneController's totals, and each update moves the coins under way, retires
 * those that arrive and rewrites the count. Progress follows unscaled time, so a changed time
 * scale does not affect it. The landed count doubles as the index where the next update resumes.
 */
#include "game/flow/CoinFlight.h"

#include <algorithm>
#include <string>

#include "game/flow/SceneController.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace arc {

namespace {
constexpr int kMaxCoins = 40;
}

void CoinFlight::reflect(Reflector& r) {
  r.field("coin", coin);
  r.field("from", from);
  r.field("to", to);
  r.field("counter", counter);
  r.field("coins", coins);
  r.field("delay", delay);
  r.field("interval", interval);
  r.field("flightTime", flightTime);
  r.field("arcHeight", arcHeight);
  r.field("bump", bump);
}

void CoinFlight::awake() {
  if (!coin || !scene()) return;
  int n = std::clamp(coins, 0, kMaxCoins);
  for (int i = 0; i < n; ++i) {
    Node* c = scene()->instantiate(*coin, &node());
    c->setActive(false);
    flying_.emplace_back(c);
  }
}

Vec2 CoinFlight::canvasCentre(const Ref<Node>& n) const {
  const UIRect* rect = n ? n->getComponent<UIRect>() : nullptr;
  if (!rect) return Vec2(0);
  Rect r = rect->canvasRect();
  return Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f) - CanvasScale::current().size * 0.5f;
}

void CoinFlight::onEnable() {
  reward_ = SceneController::lastReward;
  // The total already contains the reward, so it is taken off here and counted back in as coins
  // land.
  startGold_ = SceneController::gold - reward_;
  elapsed_ = 0;
  // Fewer coins than the template count when the reward is small; none for no reward.
  int shown = std::min(int(flying_.size()), std::max(0, reward_));
  // The front of the pool is left out: a reward of 4 with 10 coins skips 6, and coins 6 to 9 fly.
  skipped_ = int(flying_.size()) - shown;
  landed_ = skipped_;
  for (const Ref<Node>& c : flying_)
    if (c) c->setActive(false);
  showCount();
}

void CoinFlight::place(Node& c, float t) const {
  Vec2 p = fromPoint_ + (toPoint_ - fromPoint_) * t;
  // The parabola is zero at both ends and peaks at arcHeight when t is 0.5.
  p.y += arcHeight * 4 * t * (1 - t);
  c.setLocalPosition({p.x, p.y, 0});
  float s = 1 - 0.35f * t;
  c.setLocalScale({s, s, 1});
}

void CoinFlight::showCount() {
  if (!counter) return;
  int shown = int(flying_.size()) - skipped_;
  int done = landed_ - skipped_;
  // Multiplying before dividing makes the last coin complete the reward exactly: for 25 gold and
  // 10 coins, 3 landings add 7 and 10 add 25.
  int gold = shown > 0 ? startGold_ + reward_ * done / shown : startGold_ + reward_;
  counter->text = std::to_string(gold);
}

void CoinFlight::update() {
  settleIcon();
  if (finished()) return;
  if (elapsed_ == 0) {
    // The card has been laid out by now: measure the two ends once per showing.
    fromPoint_ = canvasCentre(from);
    toPoint_ = canvasCentre(to);
  }
  elapsed_ += time().unscaledDeltaTime;
  int total = int(flying_.size());
  for (int i = landed_; i < total; ++i) {
    Node* c = flying_[size_t(i)].get();
    float t = (elapsed_ - delay - interval * float(i - skipped_)) / flightTime;
    // Coins leave in index order, so none after this one has started either.
    if (t <= 0) break;
    if (!c) {
      ++landed_;
      continue;
    }
    if (t >= 1) {
      c->setActive(false);
      ++landed_;
      showCount();
      if (to) to->setLocalScale({bump, bump, 1});
      continue;
    }
    if (!c->activeSelf()) c->setActive(true);
    place(*c, t);
  }
}

void CoinFlight::settleIcon() {
  // After each bump, the last one included, the icon eases back to its own size.
  if (!to) return;
  float s = to->localScale().x;
  s += (1 - s) * std::min(1.0f, 10 * time().unscaledDeltaTime);
  to->setLocalScale({s, s, 1});
}

}  // namespace arc
