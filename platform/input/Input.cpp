/*
 * Turns queued pointer and key events into the per-frame state the game polls. beginFrame applies
 * the keys, retires ended touches, then drains the pointer queue until it is empty or the next
 * event must wait for a later frame. Pointer 0 feeds both the touch list and the mouse flags, so
 * the two have to change together. Whatever stays queued is taken up in the same order by the next
 * beginFrame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>

namespace arc {

namespace {
// Indexed by Key, so the order must match the enum; the assertion catches a wrong count, not a
// wrong order.
constexpr const char* kKeyNames[] = {"space", "escape", "f3"};
static_assert(std::size(kKeyNames) == size_t(Key::Count));
}  // namespace

Key keyFromName(const std::string& name) {
  for (size_t i = 0; i < size_t(Key::Count); ++i)
    if (name == kKeyNames[i]) return Key(i);
  return Key::Count;
}

const char* keyName(Key k) {
  return k == Key::Count ? "" : kKeyNames[size_t(k)];
}

Touch* Input::findTouch(int id) {
  for (Touch& t : touches_)
    if (t.fingerId == id) return &t;
  return nullptr;
}

void Input::applyKeys() {
  for (KeyState& k : keys_)
    k.down = k.up = false;
  for (const KeyEvent& e : pendingKeys_) {
    KeyState& k = keys_[size_t(e.key)];
    // Edges come only from a change of held, so a repeated keydown gives no second down. A press
    // and release queued together both apply now, leaving down and up true and held false.
    if (e.down && !k.held) k.down = k.held = true;
    if (!e.down && k.held) k.held = false, k.up = true;
  }
  pendingKeys_.clear();
}

void Input::reset() {
  // pointersQueued_ keeps its value: InputRecorder subtracts the count it last saw, and a smaller
  // one would wrap.
  pending_.clear();
  pendingKeys_.clear();
  for (KeyState& k : keys_)
    k = {};
  touches_.clear();
  down_ = held_ = up_ = false;
  pointerOverUi = false;
}

void Input::beginFrame() {
  applyKeys();
  down_ = up_ = false;
  // Ended touches leave; the rest become stationary until an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended ||
                                         t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }
  // Apply queued events in order, but keep each begin and end visible for a whole frame:
  // a release that follows a press of the same frame waits for the next frame.
  std::vector<int> begunNow;
  while (!pending_.empty()) {
    PointerEvent e = pending_.front();
    bool begun = std::find(begunNow.begin(), begunNow.end(), e.pointer) != begunNow.end();
    if ((e.type == PointerEvent::Type::Release || e.type == PointerEvent::Type::Cancel) && begun)
      break;
    if (e.type == PointerEvent::Type::Press && findTouch(e.pointer)) {
      // Press of a finger still down (a lost release): end it first.
      Touch* old = findTouch(e.pointer);
      // The press stays queued. The next beginFrame erases the ended touch and then applies it as
      // a new one.
      if (old->phase == TouchPhase::Ended) break;
      old->phase = TouchPhase::Ended;
      if (e.pointer == 0) up_ = true, held_ = false;
      break;
    }
    pending_.pop_front();
    Touch* t = findTouch(e.pointer);
    switch (e.type) {
      case PointerEvent::Type::Press:
        touches_.push_back({e.pointer, e.position, Vec2(0), TouchPhase::Began});
        begunNow.push_back(e.pointer);
        if (e.pointer == 0) down_ = held_ = true;
        break;
      case PointerEvent::Type::Move:
        if (t) {
          // Adds up over the frame: moves from x 10 to 13 and then 18 give a delta of 8.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case PointerEvent::Type::Release:
      case PointerEvent::Type::Cancel:
        if (t) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase =
              e.type == PointerEvent::Type::Release ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        if (e.pointer == 0 && held_) up_ = true, held_ = false;
        break;
    }
    if (e.pointer == 0) mouse_ = e.position;
  }
  pointerOverUi = false;
}

}  // namespace arc
