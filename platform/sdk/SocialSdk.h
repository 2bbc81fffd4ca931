#pragma once
// The social SDK as the game sees it: initialised or not, initialise with a completion callback
// and an app-hidden callback (argument true when the game is shown again), activate the app.
#include <functional>

namespace arc {

class SocialSdk {
 public:
  using Completion = std::function<void()>;
  using AppHidden = std::function<void(bool shown)>;

  virtual ~SocialSdk() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(Completion onComplete, AppHidden onAppHidden) = 0;
  virtual void activateApp() = 0;
};

}  // namespace arc
