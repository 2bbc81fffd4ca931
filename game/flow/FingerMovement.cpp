#include "game/flow/FingerMovement.h"

#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/UIImage.h"

namespace arc {

namespace {
constexpr float kStrokesPerSecond = 0.75f;
constexpr float kFadeShare = 0.2f;  // the first and last fifth of a stroke fade
}  // namespace

void FingerMovement::start() {
  PC = scene()->findFirst<PlayerController>();
  if (SceneController::level != 1 && SceneController::level != 5) {
    node().setActive(false);
    return;
  }
  startPos = node().localPosition();
  startSequence(Strokes());
}

void FingerMovement::setAlpha(float a) {
  // The finger is drawn as its own image and the images of its children (the tip): one alpha.
  if (auto* image = getComponent<UIImage>()) image->color.a = a;
  for (const auto& child : node().children())
    if (auto* image = child->getComponent<UIImage>()) image->color.a = a;
}

Sequence FingerMovement::Strokes() {
  if (!node().activeInHierarchy()) co_return;
  for (;;) {
    k_ = 0;
    for (;;) {
      k_ += kStrokesPerSecond * engine().time.unscaledDeltaTime;
      if (k_ < kFadeShare && PC && PC->hasTargetToLookAt) setAlpha(5 * k_);
      // k is clamped only after this, so the last frame's alpha may dip just below 0.
      if (k_ > 1 - kFadeShare) setAlpha((1 - k_) / kFadeShare);
      if (k_ > 1) k_ = 1;
      node().setLocalPosition(lerp(startPos, targetPos, k_));
      co_await nextFrame();
      if (k_ >= 1) break;
    }
    if (!node().activeInHierarchy()) co_return;
  }
}

}  // namespace arc
