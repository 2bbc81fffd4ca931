#pragma once
// The ad mediation SDK as the game sees it: initialise with a key, consent, one banner per ad
// unit, and interstitial and rewarded ads that load, report ready, show and report their life
// through events. Events are delivered on the main thread only.
#include <string>

#include "platform/math/Math.h"
#include "platform/sdk/Signal.h"

namespace arc {

// What the SDK learnt while initialising; the game reads only whether it must ask for consent.
struct SdkConfiguration {
  bool consentDialogApplies = false;
};

enum class BannerPosition { BottomCenter };

// Error codes carried by load-failed and failed-to-display events.
enum AdErrorCode : int {
  kAdNoFill = 204,
  kAdNetworkError = -1000,
  kAdNotInitialized = -1,
  kAdNotReady = -24,
  kAdAlreadyShowing = -23,
  kAdDisplayFailed = -5,
};

// Handlers receive the ad unit identifier and, for failures, an error code.
struct FullscreenAdEvents {
  Signal<std::string> loaded;
  Signal<std::string, int> loadFailed;
  Signal<std::string> displayed;
  Signal<std::string, int> displayFailed;
  Signal<std::string> clicked;
  Signal<std::string> hidden;
};

struct RewardedAdEvents : FullscreenAdEvents {
  Signal<std::string> rewardReceived;
};

struct AdEvents {
  Signal<SdkConfiguration> initialized;
  Signal<std::string> bannerLoaded;
  FullscreenAdEvents interstitial;
  RewardedAdEvents rewarded;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Handlers are added here ("add a handler for ...") and live as long as the SDK.
  AdEvents& events() { return events_; }

  virtual bool isInitialized() const = 0;
  virtual void setSdkKey(const std::string& key) = 0;
  virtual void initialize() = 0;
  virtual void setHasUserConsent(bool consent) = 0;

  virtual void createBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void setBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;

  virtual void loadInterstitial(const std::string& adUnitId) = 0;
  virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void showInterstitial(const std::string& adUnitId) = 0;

  virtual void loadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void showRewardedAd(const std::string& adUnitId) = 0;

 protected:
  AdEvents events_;
};

}  // namespace arc
