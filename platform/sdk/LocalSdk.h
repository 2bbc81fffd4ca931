#pragma once
// The local stand-ins for every SDK, built from the settings file and installed as the
// process's SDK services: create it once at start-up and keep it until the engine stops.
//
//   std::string error;
//   auto local = LocalSdk::create(kSdkSettingsPath, error);
//   if (!local) { log::error(error); ... }
//   local->install(engine, Browser::Mode::Launch);
#include <memory>
#include <string>

#include "platform/math/Random.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/FileAnalytics.h"
#include "platform/sdk/LocalSocialSdk.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/SimulatedAdNetwork.h"

namespace arc {

class Engine;

class LocalSdk {
 public:
  // nullptr and `error` (naming the file and field) when the settings file is bad.
  static std::unique_ptr<LocalSdk> create(const std::string& settingsPath, std::string& error,
                                          Random& random = arc::random());
  LocalSdk(SdkSettings settings, Random& random);
  ~LocalSdk();
  LocalSdk(const LocalSdk&) = delete;
  LocalSdk& operator=(const LocalSdk&) = delete;

  // Hooks the ad network and social SDK to the engine's tickers and focus changes, and points
  // sdk() at these stand-ins.
  void install(Engine& engine, Browser::Mode browserMode);

  const SdkSettings& settings() const { return settings_; }
  SimulatedAdNetwork& ads() { return ads_; }
  FileAnalytics& analytics() { return analytics_; }
  LocalSocialSdk& social() { return social_; }
  NetworkReachability& network() { return network_; }
  Browser& browser() { return browser_; }

 private:
  SdkSettings settings_;
  NetworkReachability network_;
  SimulatedAdNetwork ads_;
  FileAnalytics analytics_;
  LocalSocialSdk social_;
  Browser browser_;
  bool installed_ = false;
  std::shared_ptr<LocalSdk*> self_ = std::make_shared<LocalSdk*>(this);  // for engine callbacks
};

}  // namespace arc
