#pragma once
// The ad controller: initialises the ad SDK once per process, asks once for ad-personalisation
// consent, keeps the bottom banner up and one interstitial and one rewarded ad loaded (the SDK
// side of that lives in AdSession, which outlasts the scene), shows them when asked, counts the
// real seconds since the last ad, reports every ad's life to analytics, and serves the legal
// links and the rate button.
#include <string>

#include "game/ads/AdManagerLink.h"
#include "game/ads/AnalyticsEvents.h"

namespace arc {

class Node;
class UIGroup;
struct SdkConfiguration;

class AdManager : public AdManagerLink {
  ARC_COMPONENT(AdManager)

  // Ad unit identifiers, the same in every instance (from the SDK settings).
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  Ref<UIGroup> gdpr;  // the consent panel
  Ref<Node> RateBtn;

  // --- state of the shown ads (survives reloads) -------------------------------------------
  static inline bool rewardedClicked = false;
  static inline bool rewardedSent = false;
  static inline bool rewardedClosed = false;
  static inline bool interstitialClicked = false;
  static inline bool interstitialSent = false;
  static inline int rewardedAdPlace = -1;  // 0, 1 or 2; anything else has no placement

  AdManager();
  void reflect(Reflector& r) override;
  void awake() override;

  // --- operations the UI and the level flow call -------------------------------------------
  void GDPR_Choice(bool decision);
  void ShowInterstitial() override;
  void ShowRewarded(int place);
  bool IsRewardedReady();
  void ShowBanner();
  void HideBanner();
  void InitializeBannerAds();
  void InitializeRewardedAds();
  void InitializeInterstitialAds();
  void UpdateRateBtn();
  // The rate button: opens the store page, remembers "RateBtn" = 1 and hides the button.
  void RateUs();
  void TOS();
  void PrivacyPolicy();

  // Consecutive failed loads, kept by the process-wide session (0 before the SDK is set up).
  int retryAttemptInterstitial() const;
  int retryAttemptRewarded() const;

  // --- reports (the SDK's handlers call them) ----------------------------------------------
  static void InterstitialWatchedReport();
  static void RewardWatchedReport();
  // Queues one ad event with the ad's placement and the network state of this moment.
  static void Report(const char* event, events::AdType type, const std::string& result);

  // Back to the state of a fresh process: the statics, and no ad SDK session (tests).
  static void resetProcessState();

 private:
  Sequence TimeTicker();
  void InitializeSdk();
  static void ConsentCheck(const SdkConfiguration& configuration);
  void OpenLegalPage();

  // The controller of the running scene: the consent check arrives from the SDK, which outlives
  // the scene that asked for it.
  static inline Ref<AdManager> current_;
};

}  // namespace arc
