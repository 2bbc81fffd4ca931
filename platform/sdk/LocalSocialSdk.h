#pragma once
// The local social SDK: initialising takes a short delay and then succeeds or not (settings);
// the completion callback runs either way, from an engine ticker on the main thread. Once
// initialising has begun, window focus changes reach the app-hidden callback
// (focus lost -> shown = false, focus back -> shown = true).
#include <memory>

#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/SocialSdk.h"

namespace arc {

class Engine;

class LocalSocialSdk : public SocialSdk {
 public:
  explicit LocalSocialSdk(SocialSettings settings);

  // Adds the ticker and the focus listener; both are safe if this SDK dies first.
  void attach(Engine& engine);
  void tick(float realSeconds);
  // What the window reports; attach() routes Engine focus changes here.
  void setFocus(bool focused);

  bool isInitialized() const override { return initialized_; }
  void initialize(Completion onComplete, AppHidden onAppHidden) override;
  void activateApp() override;

  int activations() const { return activations_; }

 private:
  SocialSettings settings_;
  bool initialized_ = false;
  bool started_ = false;
  double pendingSeconds_ = -1;  // time left until initialising completes; < 0 when idle
  Completion onComplete_;
  AppHidden onAppHidden_;
  int activations_ = 0;
  std::shared_ptr<LocalSocialSdk*> self_;
};

}  // namespace arc
