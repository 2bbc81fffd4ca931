#pragma once
// The SDK settings file (assets/settings/sdk.json): the SDK key, the ad unit identifiers, the
// legal page and store page addresses, and how the local stand-ins behave (delays, fill and failure
// rates). The key is a secret: it is never logged and never quoted in an error; see maskKey().
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace arc {

// How long a full-screen ad runs and when its close control unlocks (real seconds).
struct FullscreenAdTiming {
  float durationSeconds = 5;
  float closeAfterSeconds = 5;
};

struct AdNetworkSettings {
  float initDelaySeconds = 0.5f;
  bool consentApplies = true;
  float loadDelayMinSeconds = 0.5f;
  float loadDelayMaxSeconds = 2.0f;
  float loadFailureRate = 0.05f;     // the request itself fails (network error)
  float fillRate = 0.9f;             // a request that got through finds an ad
  float displayFailureRate = 0.02f;  // a ready ad fails when shown
  float bannerRefreshSeconds = 30;
  FullscreenAdTiming interstitial{5, 5};
  FullscreenAdTiming rewarded{15, 5};
  bool autoClose = false;  // headless runs: an ad closes itself when its countdown ends
};

struct SocialSettings {
  float initDelaySeconds = 0.2f;
  bool initSucceeds = true;
};

struct SdkSettings {
  std::string sdkKey;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string legalPageUrl;
  std::string storePageUrl;              // the game's page in the app store, where "RATE US" leads
  std::optional<bool> networkReachable;  // nullopt: ask the machine's interfaces
  AdNetworkSettings adNetwork;
  SocialSettings social;
  std::string analyticsFileName = "analytics.jsonl";
};

inline constexpr const char* kSdkSettingsPath = "settings/sdk.json";

// Reads a settings file (a path under the asset folder or absolute). False with `error` naming
// the file and the field on any problem.
bool loadSdkSettings(const std::string& path, SdkSettings& out, std::string& error);
// The same from a parsed document; `fileName` only labels errors.
bool parseSdkSettings(const nlohmann::json& doc, const std::string& fileName, SdkSettings& out,
                      std::string& error);

// A form of the key that is safe to log: its first four characters and its length.
std::string maskKey(const std::string& key);
// The SDK key's form: 86 characters of letters, digits, '-' and '_'.
bool isSdkKey(const std::string& key);
// An ad unit identifier's form: 16 lowercase hexadecimal characters.
bool isAdUnitId(const std::string& id);

}  // namespace arc
