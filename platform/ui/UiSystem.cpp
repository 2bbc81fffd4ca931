/*
 * Decides which touches belong to the UI and presses buttons for them. Hit tests use the same tree
 * walk as painting, so what is drawn last is also hit first. Each frame forgets the fingers that
 * have gone, claims new ones, raises pointerOverUi and presses the buttons last.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UiTraversal.h"

namespace arc {
namespace {

bool isTouchTarget(const Node& node) {
  // A disabled button falls through to the image check, so its node can still block touches
  // without being pressed.
  if (auto* b = node.getComponent<UIButton>(); b && b->enabled()) return true;
  auto* image = node.getComponent<UIImage>();
  return image && image->enabled() && image->touchTarget;
}

}  // namespace

Node* UiSystem::hitTest(Vec2 p) const {
  CanvasScale scale = CanvasScale::current();
  Node* top = nullptr;
  // Drawing order: the last hit is the topmost.
  forEachUiNode(scene_, scale.size, [&](const UiVisit& v) {
    // Alpha plays no part here: a fully faded node still takes touches unless a group forbids it.
    if (v.touchable && isTouchTarget(v.node) && scale.toScreen(v.canvasRect).contains(p))
      top = &v.node;
  });
  return top;
}

UIButton* UiSystem::buttonAt(Vec2 p) const {
  Node* hit = hitTest(p);
  if (!hit) return nullptr;
  auto* button = hit->getComponentInParent<UIButton>();
  return button && button->enabled() ? button : nullptr;
}

void UiSystem::afterInput() {
  if (!Engine::exists()) return;
  Input& input = engine().input;
  const auto& touches = input.touches();
  std::erase_if(captured_, [&](int id) {
    return std::none_of(touches.begin(), touches.end(),
                        [id](const Touch& t) { return t.fingerId == id; });
  });
  // Find every press first: a pressed operation may change the UI under the others.
  std::vector<Ref<UIButton>> pressed;
  for (const Touch& t : touches) {
    if (t.phase != TouchPhase::Began) continue;
    Node* hit = hitTest(t.position);
    if (!hit) continue;
    // Claimed even if no button is found, so a plain image shields the game too.
    captured_.push_back(t.fingerId);
    auto* button = hit->getComponentInParent<UIButton>();
    if (button && button->enabled()) pressed.emplace_back(button);
  }
  if (!captured_.empty()) input.pointerOverUi = true;
  for (Ref<UIButton>& b : pressed)
    if (b) b->press();
}

}  // namespace arc
