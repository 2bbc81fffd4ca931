#pragma once
// The ad SDK's side of the ad controller, which lives as long as the SDK does: the ad unit
// identifiers, the retry counters of the two full-screen ads and the reloads scheduled after a
// failed load. The SDK keeps its handlers (and with them this session) for the whole process,
// while the AdManager behaviour is recreated with every scene, so nothing here points into a
// scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arc {

class AdMediation;
class Engine;

struct AdUnits {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

class AdSession {
 public:
  // The session serving the installed SDK, or nullptr when the game has not initialised it.
  static AdSession* current();
  // Starts the session for `ads`, whose handlers it adds as the ads are initialised; its
  // scheduled reloads advance with `engine`'s scaled time.
  static std::shared_ptr<AdSession> open(AdMediation& ads, AdUnits units, Engine& engine);
  // Forgets the session, as a new process would; the SDK's handlers hold only weak links, so
  // they fall silent.
  static void forget();

  AdSession(AdMediation& ads, AdUnits units);

  AdMediation& ads() const { return ads_; }
  const AdUnits& units() const { return units_; }

  // Handlers and first loads, run by the SDK-initialised handler.
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();

  void LoadBannerAd();
  void LoadInterstitial();
  void LoadRewardedAd();

  // Consecutive failed loads.
  int retryAttemptInterstitial = 0;
  int retryAttemptRewarded = 0;

  // Seconds before the next try after `attempts` failures in a row: 2, 4, 8, ... capped at 64.
  static float retryDelaySeconds(int attempts);
  // Scaled seconds left on each scheduled reload, in the order they were scheduled.
  std::vector<float> pendingReloads() const;
  // Advances the scheduled reloads by `scaledSeconds` and runs those that are due.
  void advance(float scaledSeconds);

 private:
  struct Reload {
    float secondsLeft;
    std::function<void()> load;
  };
  // A failed load: count it and, with a network, try again after the back-off delay.
  void retryLater(int& attempts, std::function<void()> load);
  bool sdkInstalled() const;

  AdMediation& ads_;
  AdUnits units_;
  std::vector<Reload> reloads_;
  std::weak_ptr<AdSession> self_;
};

}  // namespace arc
