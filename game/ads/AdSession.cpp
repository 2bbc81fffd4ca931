/*
 * Keeps the game's ads loaded across scene changes, for as long as the ad SDK stays installed.
 * Opening a session puts it in a process-wide slot and hooks it to the engine's tickers; the
 * Initialize methods then add the SDK handlers and start the first loads. From there SDK events
 * drive it: a full-screen ad that closes or fails to display is loaded again at once, while a
 * failed load joins a back-off list that the ticker counts down. The handlers also write
 * AdManager's statics and call its reports.
 */
#include "game/ads/AdSession.h"

#include <algorithm>

#include "game/ads/AdManager.h"
#include "game/ads/AnalyticsEvents.h"
#include "platform/core/Engine.h"
#include "platform/sdk/Sdk.h"

namespace arc {
namespace {

using events::AdType;

// The banner's background: the game's green (81, 189, 134) with no alpha.
constexpr Color kBannerBackground{0.3176471f, 0.7411765f, 0.5254902f, 0};
// Limits the wait to 1 << 6 = 64 seconds and keeps the shift within int however long the failures
// go on.
constexpr int kMaxRetryExponent = 6;

// Returns the owning pointer by reference, so that open can replace the session and forget can
// empty the slot.
std::shared_ptr<AdSession>& sessionSlot() {
  static std::shared_ptr<AdSession> session;
  return session;
}

}  // namespace

AdSession* AdSession::current() {
  AdSession* s = sessionSlot().get();
  // A new SDK (a new process in tests) has none of our handlers yet.
  if (!s || sdk().ads != &s->ads_ || s->ads_.events().initialized.size() == 0) return nullptr;
  return s;
}

std::shared_ptr<AdSession> AdSession::open(AdMediation& ads, AdUnits units, Engine& engine) {
  auto session = std::make_shared<AdSession>(ads, std::move(units));
  // Must be set before the Initialize methods run, because their handlers copy this link. A
  // session constructed without open has an empty link, and its handlers would skip every load and
  // retry.
  session->self_ = session;
  std::weak_ptr<AdSession> weak = session;
  // The ticker stays in the engine's list after the session is gone; the expired link then makes
  // it do nothing.
  engine.tickers.push_back([weak](Engine& e) {
    if (auto s = weak.lock()) s->advance(e.time.deltaTime);
  });
  sessionSlot() = session;
  return session;
}

void AdSession::forget() {
  sessionSlot().reset();
}

AdSession::AdSession(AdMediation& ads, AdUnits units) : ads_(ads), units_(std::move(units)) {}

bool AdSession::sdkInstalled() const {
  return sdk().ads == &ads_;
}

float AdSession::retryDelaySeconds(int attempts) {
  return float(1 << std::clamp(attempts, 0, kMaxRetryExponent));
}

std::vector<float> AdSession::pendingReloads() const {
  std::vector<float> left;
  for (const Reload& r : reloads_)
    left.push_back(r.secondsLeft);
  return left;
}

void AdSession::advance(float scaledSeconds) {
  std::vector<std::function<void()>> due;
  for (Reload& r : reloads_) {
    r.secondsLeft -= scaledSeconds;
    if (r.secondsLeft <= 0) due.push_back(std::move(r.load));
  }
  // Uses the same test as the loop above, so exactly the entries whose callback was moved out are
  // removed. They go even if the SDK check below returns, which drops those loads instead of
  // postponing them.
  std::erase_if(reloads_, [](const Reload& r) { return r.secondsLeft <= 0; });
  // Loads run after the list is settled: a load may fail at once and schedule another.
  if (!sdkInstalled()) return;
  for (auto& load : due)
    load();
}

void AdSession::retryLater(int& attempts, std::function<void()> load) {
  // The count rises even when there is no network. With one, a second failure in a row makes it 2
  // and schedules the reload 4 seconds ahead.
  attempts += 1;
  if (!events::networkReachable()) return;  // stays stopped until a close or display failure
  reloads_.push_back({retryDelaySeconds(attempts), std::move(load)});
}

// --- banner ------------------------------------------------------------------------------------

void AdSession::InitializeBannerAds() {
  ads_.events().bannerLoaded.add(
      [](const std::string&) { AdManager::Report(events::kAdsWatch, AdType::Banner, "watched"); });
  LoadBannerAd();
  if (ads_.isInitialized()) ads_.showBanner(units_.banner);
}

void AdSession::LoadBannerAd() {
  ads_.createBanner(units_.banner, BannerPosition::BottomCenter);
  ads_.setBannerBackgroundColor(units_.banner, kBannerBackground);
}

// --- interstitial ------------------------------------------------------------------------------

void AdSession::InitializeInterstitialAds() {
  // The handlers hold a weak link: the SDK owns them, and they must not keep the session alive
  // in a cycle through the SDK's own event lists.
  std::weak_ptr<AdSession> weak = self_;
  FullscreenAdEvents& ev = ads_.events().interstitial;
  // A successful load ends the run of failures, so the next failure waits 2 seconds again.
  ev.loaded.add([weak](const std::string&) {
    if (auto s = weak.lock()) s->retryAttemptInterstitial = 0;
  });
  ev.loadFailed.add([weak](const std::string&, int) {
    if (auto s = weak.lock())
      s->retryLater(s->retryAttemptInterstitial, [weak] {
        // This callback is stored in the session's own reload list, so a strong pointer here would
        // make the session keep itself alive.
        if (auto again = weak.lock()) again->LoadInterstitial();
      });
  });
  // A display failure reloads at once, without back-off, and leaves the retry count as it was.
  ev.displayFailed.add([weak](const std::string&, int) {
    AdManager::Report(events::kAdsStart, AdType::Interstitial, "fail");
    if (auto s = weak.lock()) s->LoadInterstitial();
  });
  ev.hidden.add([weak](const std::string&) {
    AdManager::InterstitialWatchedReport();
    AdManager::timeSinceLastAd = 0;
    if (auto s = weak.lock()) s->LoadInterstitial();
  });
  ev.clicked.add([](const std::string&) { AdManager::interstitialClicked = true; });
  ev.displayed.add([](const std::string&) {
    AdManager::Report(events::kAdsStart, AdType::Interstitial, "start");
  });
  LoadInterstitial();
}

void AdSession::LoadInterstitial() {
  ads_.loadInterstitial(units_.interstitial);
}

// --- rewarded ----------------------------------------------------------------------------------

void AdSession::InitializeRewardedAds() {
  std::weak_ptr<AdSession> weak = self_;
  RewardedAdEvents& ev = ads_.events().rewarded;
  ev.loaded.add([weak](const std::string&) {
    if (auto s = weak.lock()) s->retryAttemptRewarded = 0;
  });
  ev.loadFailed.add([weak](const std::string&, int) {
    if (auto s = weak.lock())
      s->retryLater(s->retryAttemptRewarded, [weak] {
        if (auto again = weak.lock()) again->LoadRewardedAd();
      });
  });
  ev.displayFailed.add([weak](const std::string&, int) {
    AdManager::Report(events::kAdsStart, AdType::Rewarded, "fail");
    if (auto s = weak.lock()) s->LoadRewardedAd();
  });
  ev.displayed.add(
      [](const std::string&) { AdManager::Report(events::kAdsStart, AdType::Rewarded, "start"); });
  ev.clicked.add([](const std::string&) { AdManager::rewardedClicked = true; });
  ev.hidden.add([weak](const std::string&) {
    // Set before the report call, so the flag already stands when the report is made. Closing does
    // not restart timeSinceLastAd; only a granted reward does, in the handler below.
    AdManager::rewardedClosed = true;
    AdManager::RewardWatchedReport();
    if (auto s = weak.lock()) s->LoadRewardedAd();
  });
  // An ad that is both rewarded and closed reaches RewardWatchedReport twice, once from each
  // handler.
  ev.rewardReceived.add([](const std::string&) {
    AdManager::timeSinceLastAd = 0;
    AdManager::RewardWatchedReport();
  });
  LoadRewardedAd();
}

void AdSession::LoadRewardedAd() {
  ads_.loadRewardedAd(units_.rewarded);
}

}  // namespace arc
