/*
 * Plays a social SDK's start-up as a countdown: initialize() arms it, the engine ticks passed to
 * tick() run it down, and the completion callback then runs whether or not the settings let it
 * succeed. activateApp() counts only after success. The engine's callbacks hold weak pointers to
 * self_, so they do nothing once this object is gone.
 */
#include "platform/sdk/LocalSocialSdk.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace arc {

LocalSocialSdk::LocalSocialSdk(SocialSettings settings)
    : settings_(settings), self_(std::make_shared<LocalSocialSdk*>(this)) {}

void LocalSocialSdk::attach(Engine& engine) {
  std::weak_ptr<LocalSocialSdk*> weak = self_;
  engine.tickers.push_back([weak](Engine& e) {
    if (auto self = weak.lock()) (*self)->tick(e.time.unscaledDeltaTime);
  });
  engine.focusListeners.push_back([weak](bool focused) {
    if (auto self = weak.lock()) (*self)->setFocus(focused);
  });
}

void LocalSocialSdk::initialize(Completion onComplete, AppHidden onAppHidden) {
  if (started_) {
    log::warn("social SDK: initialise called again; ignored");
    return;
  }
  started_ = true;
  onComplete_ = std::move(onComplete);
  onAppHidden_ = std::move(onAppHidden);
  pendingSeconds_ = settings_.initDelaySeconds;
}

void LocalSocialSdk::tick(float realSeconds) {
  // Idle is any negative value, so a delay of 0 still counts as armed and completes on the next
  // tick.
  if (pendingSeconds_ < 0) return;
  pendingSeconds_ -= realSeconds;
  if (pendingSeconds_ > 0) return;
  // Back to idle before the callback, so completion is reported once.
  pendingSeconds_ = -1;
  initialized_ = settings_.initSucceeds;
  if (onComplete_) onComplete_();
}

void LocalSocialSdk::setFocus(bool focused) {
  if (started_ && onAppHidden_) onAppHidden_(focused);
}

void LocalSocialSdk::activateApp() {
  if (!initialized_) {
    log::warn("social SDK: activate app before initialisation; ignored");
    return;
  }
  ++activations_;
  log::debug("social SDK: app activated");
}

}  // namespace arc
