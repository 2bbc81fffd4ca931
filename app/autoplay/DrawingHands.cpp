#include "app/autoplay/DrawingHands.h"

#include <algorithm>

namespace arc::autoplay {
namespace {

constexpr size_t kTargetsPerStroke = 3;  // three marks an enemy, ten marks a stroke at most
constexpr float kLeadIn = 0.07f;         // share of the screen width before the first target
constexpr float kThrowGap = 0.17f;       // game seconds between the stroke's throws
constexpr float kShurikenSpeed = 20;
constexpr float kSettle = 0.4f;

}  // namespace

void DrawingHands::reset() {
  stroke_.clear();
  next_ = 0;
  readyAt_ = 0;
  attempts_.clear();
}

bool DrawingHands::plan(const Sight& sight, double now) {
  std::vector<const Target*> picked;
  for (const Target* t : worthTargets(sight)) {
    if (attempts_.recent(t->root.get(), now) > 0 && !closeIn(*t)) continue;
    picked.push_back(t);
    if (picked.size() == kTargetsPerStroke) break;
  }
  if (picked.empty()) return false;
  std::sort(picked.begin(), picked.end(),
            [](const Target* a, const Target* b) { return a->screen.x < b->screen.x; });

  stroke_.clear();
  next_ = 0;
  marks_ = 0;
  // Open ground first: the stroke's first mark is never thrown at once the stroke has
  // crossed ground, so let that mark be the lead-in, not a target.
  Vec2 start = picked.front()->screen - Vec2(kLeadIn * sight.screenSize.x, 0);
  if (start.x < 0.03f * sight.screenSize.x) start.x = 0.03f * sight.screenSize.x;
  // Never start on a control: the press would be the UI's.
  if (!sight.playable(start)) start = picked.front()->screen;
  stroke_.push_back(start);
  for (const Target* t : picked) {
    const bool body = t->kind == TargetKind::Enemy;
    Vec2 top = t->screen, bottom = t->screen;
    if (!sight.onPlayfield(t->top, top)) top = t->screen;
    if (!sight.onPlayfield(t->bottom, bottom)) bottom = t->screen;
    stroke_.push_back(top);
    stroke_.push_back(t->screen);
    stroke_.push_back(bottom);
    const int marks = body ? 3 : 1;
    const float flight = distance(sight.player, t->aim) / kShurikenSpeed;
    attempts_.note(t->root.get(), now, (marks_ + marks) * kThrowGap + flight + kSettle);
    marks_ += marks;
  }
  return true;
}

void DrawingHands::play(const Sight& sight, Finger& finger, double now) {
  if (!sight.camera) return;
  if (!stroke_.empty()) {
    if (next_ < stroke_.size()) {
      finger.move(stroke_[next_++]);
      return;
    }
    finger.release();
    stroke_.clear();
    readyAt_ = now + marks_ * kThrowGap + 0.05;
    return;
  }
  if (finger.down() || now < readyAt_) return;
  if (!plan(sight, now)) return;
  finger.press(stroke_[next_++]);
}

}  // namespace arc::autoplay
