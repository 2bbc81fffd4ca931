#pragma once
// Pointer and touch input for one frame. The window (SDL) or an input script queues events;
// the frame loop applies them at the input phase. Positions are pixels from the lower left.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

// The keyboard keys the game reads (a desktop debug aid).
enum class Key { Space, Escape, F3, Count };
// "space", "escape", "f3" (the names input scripts use); Key::Count for any other text.
Key keyFromName(const std::string& name);
const char* keyName(Key k);

struct KeyEvent {
  Key key = Key::Space;
  bool down = true;
};

struct PointerEvent {
  enum class Type { Press, Move, Release, Cancel } type = Type::Press;
  int pointer = 0;  // 0 is the mouse (and the first finger)
  Vec2 position{0};
};

class Input {
 public:
  // Queued events take effect at the next beginFrame.
  void queue(const PointerEvent& e) {
    pending_.push_back(e);
    ++pointersQueued_;
  }
  void queue(const KeyEvent& e) { pendingKeys_.push_back(e); }
  void beginFrame();
  void reset();
  // Events queued for the next beginFrame, in order. A release that follows a press of the
  // same frame stays queued for one more frame; pointersQueued() (all ever queued) tells the
  // new ones from those.
  const std::deque<PointerEvent>& pendingPointers() const { return pending_; }
  uint64_t pointersQueued() const { return pointersQueued_; }
  const std::vector<KeyEvent>& pendingKeys() const { return pendingKeys_; }

  // Mouse button 0 (and touch 0 when it comes from a finger).
  bool getMouseButtonDown(int button = 0) const { return button == 0 && down_; }
  bool getMouseButton(int button = 0) const { return button == 0 && held_; }
  bool getMouseButtonUp(int button = 0) const { return button == 0 && up_; }
  Vec2 mousePosition() const { return mouse_; }

  bool getKey(Key k) const { return keys_[size_t(k)].held; }
  bool getKeyDown(Key k) const { return keys_[size_t(k)].down; }
  bool getKeyUp(Key k) const { return keys_[size_t(k)].up; }

  int touchCount() const { return int(touches_.size()); }
  const Touch& getTouch(int i) const { return touches_[size_t(i)]; }
  const std::vector<Touch>& touches() const { return touches_; }

  // Set by the UI when a control took this frame's press, so the game world ignores it.
  bool pointerOverUi = false;

 private:
  Touch* findTouch(int id);
  struct KeyState {
    bool down = false, held = false, up = false;
  };
  void applyKeys();
  std::deque<PointerEvent> pending_;
  uint64_t pointersQueued_ = 0;
  std::vector<KeyEvent> pendingKeys_;
  KeyState keys_[size_t(Key::Count)];
  std::vector<Touch> touches_;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 mouse_{0};
};

}  // namespace arc
