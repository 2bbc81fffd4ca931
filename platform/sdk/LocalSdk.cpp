#include "platform/sdk/LocalSdk.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"

namespace arc {

SdkServices& sdk() {
  static SdkServices services;
  return services;
}

std::unique_ptr<LocalSdk> LocalSdk::create(const std::string& settingsPath, std::string& error,
                                           Random& random) {
  SdkSettings settings;
  if (!loadSdkSettings(settingsPath, settings, error)) return nullptr;
  return std::make_unique<LocalSdk>(std::move(settings), random);
}

LocalSdk::LocalSdk(SdkSettings settings, Random& random)
    : settings_(std::move(settings)),
      ads_(settings_.adNetwork, random, &network_),
      analytics_(settings_.analyticsFileName),
      social_(settings_.social) {
  network_.setOverride(settings_.networkReachable);
}

LocalSdk::~LocalSdk() {
  // Quitting: events queued since the last send (an ad closed at the end of the session) would
  // be lost with the process.
  analytics_.flush();
  if (installed_ && sdk().ads == &ads_) sdk() = SdkServices{};
}

void LocalSdk::install(Engine& engine, Browser::Mode browserMode) {
  browser_.setMode(browserMode);
  if (installed_) return;  // a second attach would tick the stand-ins twice per frame
  ads_.attach(engine);
  social_.attach(engine);
  // Going to the background may be the last thing the process does: send what is queued.
  std::weak_ptr<LocalSdk*> weak = self_;
  engine.focusListeners.push_back([weak](bool focused) {
    if (auto self = weak.lock(); self && !focused) (*self)->analytics_.flush();
  });
  sdk() = SdkServices{&ads_, &analytics_, &social_, &network_, &browser_, &settings_};
  installed_ = true;
  log::info("sdk: local stand-ins installed (ad key ", maskKey(settings_.sdkKey), ")");
}

}  // namespace arc
