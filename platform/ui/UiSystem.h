#pragma once
// Touches on the UI, headless or windowed. After input each frame: a touch that begins on a
// touch target (a button, or an image that catches touches, whose groups take touches) is the
// UI's. The topmost target under it (the last drawn) wins; if it or a parent node has a button,
// the button is pressed. For as long as such a touch stays down (its release frame included)
// input.pointerOverUi is set, so the game world ignores that touch.
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/DrawList2D.h"

namespace arc {

class UIButton;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}
  void afterInput() override;

  // The topmost touch target under a screen point (pixels from the lower left), or nullptr.
  Node* hitTest(Vec2 screenPoint) const;
  // The button a press at this point would press, or nullptr.
  UIButton* buttonAt(Vec2 screenPoint) const;

 private:
  Scene& scene_;
  std::vector<int> captured_;  // pointers that began on the UI
};

}  // namespace arc
