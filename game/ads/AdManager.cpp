/*
 * Offers the ad SDK, the consent dialog, the rate button and the legal links as operations that
 * scene data can call by the names bound in reflect. On awake the manager makes itself the current
 * one, starts counting seconds and sets up the SDK, whose ready event then loads ads through the
 * AdSession and may open the consent dialog. Showing a full-screen ad first reports whether one
 * was ready; the watch reports later send its outcome, using flags cleared at each show. The
 * consent answer and the rated mark are kept in the engine's store.
 */
#include "game/ads/AdManager.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AdSession.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/WebUrl.h"
#include "platform/ui/UIGroup.h"

namespace arc {
namespace {

using events::AdType;

constexpr const char* kConsentKey = "Consent1";
constexpr const char* kRateButtonKey = "RateBtn";
constexpr int kConsentGiven = 1;
constexpr int kConsentRefused = 2;

// Gives null both when there is no ad SDK and when it is not initialised yet, so banner calls made
// too early do nothing.
AdMediation* initializedAds() {
  AdMediation* ads = sdk().ads;
  return ads && ads->isInitialized() ? ads : nullptr;
}

}  // namespace

// The unit ids are copied at construction because InitializeSdk passes them to the session.
// Without settings they keep their defaults.
AdManager::AdManager() {
  if (const SdkSettings* settings = sdk().settings) {
    bannerAdUnitId = settings->bannerAdUnitId;
    interstitialAdUnitId = settings->interstitialAdUnitId;
    rewardedAdUnitId = settings->rewardedAdUnitId;
  }
}

void AdManager::reflect(Reflector& r) {
  r.field("gdpr", gdpr);
  r.field("RateBtn", RateBtn);
  r.op("GDPR_Choice", this, &AdManager::GDPR_Choice);
  r.op("ShowInterstitial", this, &AdManager::ShowInterstitial);
  r.op("ShowRewarded", this, &AdManager::ShowRewarded);
  r.op("IsRewardedReady", this, &AdManager::IsRewardedReady);
  r.op("ShowBanner", this, &AdManager::ShowBanner);
  r.op("HideBanner", this, &AdManager::HideBanner);
  r.op("UpdateRateBtn", this, &AdManager::UpdateRateBtn);
  r.op("RateUs", this, &AdManager::RateUs);
  r.op("TOS", this, &AdManager::TOS);
  r.op("PrivacyPolicy", this, &AdManager::PrivacyPolicy);
}

void AdManager::awake() {
  // Has to come before InitializeSdk, since ConsentCheck finds its dialog through current_.
  current_ = this;
  UpdateRateBtn();  // a player who rated never sees the button again
  startSequence(TimeTicker());
  InitializeSdk();
}

Sequence AdManager::TimeTicker() {
  // Whole real seconds since the ticker started: a frame that took several adds them all.
  double counted = engine().time.unscaledTime;
  for (;;) {
    co_await waitRealSeconds(1);
    // Only whole seconds are counted and the rest carries over: waking after 2.3 s adds 2 and
    // leaves 0.3 for the next round.
    const double whole = std::floor(engine().time.unscaledTime - counted);
    // The cap keeps the conversion to int in range after a huge jump in time.
    timeSinceLastAd += int(std::min(whole, 1e6));
    counted += whole;
  }
}

void AdManager::InitializeSdk() {
  AdMediation* ads = sdk().ads;
  const SdkSettings* settings = sdk().settings;
  if (!ads || !settings || !Engine::exists()) return;
  // Every scene after the first finds the SDK set up (or on its way): its handlers and ads
  // serve the whole process.
  if (ads->isInitialized() || AdSession::current()) return;
  auto session = AdSession::open(
      *ads, AdUnits{bannerAdUnitId, interstitialAdUnitId, rewardedAdUnitId}, engine());
  // The handler holds the session weakly, so it does not keep it alive and does nothing once it is
  // gone.
  std::weak_ptr<AdSession> weak = session;
  ads->events().initialized.add([weak](const SdkConfiguration&) {
    if (auto s = weak.lock()) {
      s->InitializeBannerAds();
      s->InitializeRewardedAds();
      s->InitializeInterstitialAds();
    }
  });
  // This handler is bound to no instance, because the manager that started the SDK may be gone
  // when the event arrives. Both handlers are added before initialize so that neither can miss it.
  ads->events().initialized.add(&AdManager::ConsentCheck);
  ads->setSdkKey(settings->sdkKey);
  ads->initialize();
}

// --- consent -----------------------------------------------------------------------------------

void AdManager::ConsentCheck(const SdkConfiguration& configuration) {
  if (!configuration.consentDialogApplies || !Engine::exists()) return;
  // 0 means no answer is stored yet. Both a yes (1) and a no (2) are answers, so neither player is
  // asked again.
  if (engine().store.getInt(kConsentKey) != 0) return;
  // Looked up when the event fires, so the dialog opened is that of the current scene's manager.
  AdManager* controller = current_.get();
  if (!controller || !controller->gdpr) return;
  controller->gdpr->node().setActive(true);
  controller->gdpr->alpha = 1;
}

void AdManager::GDPR_Choice(bool decision) {
  // The answer is stored even when there is no ad SDK or dialog; the save at the end writes it
  // out.
  engine().store.setInt(kConsentKey, decision ? kConsentGiven : kConsentRefused);
  if (AdMediation* ads = sdk().ads) ads->setHasUserConsent(decision);
  if (gdpr) {
    gdpr->node().setActive(false);
    gdpr->alpha = 0;
  }
  engine().store.save();
}

// --- showing -----------------------------------------------------------------------------------

void AdManager::ShowInterstitial() {
  AdMediation* ads = sdk().ads;
  if (!ads || !ads->isInterstitialReady(interstitialAdUnitId)) {
    Report(events::kAdsAvailable, AdType::Interstitial, "not_available");
    return;
  }
  // Cleared before the ad is shown, or the sent flag left by the previous ad would block this
  // one's watch report.
  interstitialClicked = false;
  interstitialSent = false;
  Report(events::kAdsAvailable, AdType::Interstitial, "success");
  ads->showInterstitial(interstitialAdUnitId);
  // Reached only when an ad was shown; a failed attempt leaves the count running.
  timeSinceLastAd = 0;
}

void AdManager::ShowRewarded(int place) {
  // Set before the readiness check so that the "not_available" report carries the place too.
  rewardedAdPlace = place;
  AdMediation* ads = sdk().ads;
  if (!ads || !ads->isRewardedAdReady(rewardedAdUnitId)) {
    Report(events::kAdsAvailable, AdType::Rewarded, "not_available");
    return;
  }
  rewardedClicked = false;
  rewardedClosed = false;
  rewardedSent = false;
  Report(events::kAdsAvailable, AdType::Rewarded, "success");
  ads->showRewardedAd(rewardedAdUnitId);
}

bool AdManager::IsRewardedReady() {
  AdMediation* ads = sdk().ads;
  return ads && ads->isRewardedAdReady(rewardedAdUnitId);
}

void AdManager::ShowBanner() {
  if (AdMediation* ads = initializedAds()) ads->showBanner(bannerAdUnitId);
}

void AdManager::HideBanner() {
  if (AdMediation* ads = initializedAds()) ads->hideBanner(bannerAdUnitId);
}

// The SDK-initialised handler runs these on the session; from scene data they act on the same
// session, or do nothing before the SDK is set up.
void AdManager::InitializeBannerAds() {
  if (AdSession* s = AdSession::current()) s->InitializeBannerAds();
}
void AdManager::InitializeRewardedAds() {
  if (AdSession* s = AdSession::current()) s->InitializeRewardedAds();
}
void AdManager::InitializeInterstitialAds() {
  if (AdSession* s = AdSession::current()) s->InitializeInterstitialAds();
}

int AdManager::retryAttemptInterstitial() const {
  // Before the SDK is set up there is no session, and the count reads as 0.
  AdSession* s = AdSession::current();
  return s ? s->retryAttemptInterstitial : 0;
}
int AdManager::retryAttemptRewarded() const {
  AdSession* s = AdSession::current();
  return s ? s->retryAttemptRewarded : 0;
}

// --- reports -----------------------------------------------------------------------------------

void AdManager::InterstitialWatchedReport() {
  // One report per ad: repeated calls are dropped until the next ShowInterstitial clears the flag.
  if (interstitialSent) return;
  interstitialSent = true;
  Report(events::kAdsWatch, AdType::Interstitial, interstitialClicked ? "clicked" : "watched");
}

void AdManager::RewardWatchedReport() {
  if (rewardedSent) return;
  rewardedSent = true;
  // The result is worked out from the flags as they stand now, so a click or close must be
  // recorded before this call.
  Report(events::kAdsWatch, AdType::Rewarded,
         events::rewardedWatchResult(rewardedClicked, rewardedClosed));
}

void AdManager::Report(const char* event, AdType type, const std::string& result) {
  events::queue(event, events::adEvent(type, rewardedAdPlace, result, events::networkReachable()));
}

// Puts back the state that outlives a single manager. Forgetting the session matters because
// InitializeSdk returns early while one exists.
void AdManager::resetProcessState() {
  rewardedClicked = rewardedSent = rewardedClosed = false;
  interstitialClicked = interstitialSent = false;
  rewardedAdPlace = -1;
  timeSinceLastAd = 0;
  current_.reset();
  AdSession::forget();
}

// --- rate button and legal links ---------------------------------------------------------------

void AdManager::UpdateRateBtn() {
  if (engine().store.getInt(kRateButtonKey) == 1 && RateBtn) RateBtn->setActive(false);
}

void AdManager::RateUs() {
  const SdkSettings* settings = sdk().settings;
  Browser* browser = sdk().browser;
  if (settings && browser && isWebUrl(settings->storePageUrl))
    browser->open(settings->storePageUrl);
  Store& store = engine().store;
  store.setInt(kRateButtonKey, 1);
  store.save();
  // Must follow setInt, because it reads the stored mark to decide whether to hide the button.
  UpdateRateBtn();
}

void AdManager::TOS() {
  OpenLegalPage();
}

void AdManager::PrivacyPolicy() {
  OpenLegalPage();
}

// TOS and PrivacyPolicy both open this same address; without settings or a browser the call does
// nothing.
void AdManager::OpenLegalPage() {
  const SdkSettings* settings = sdk().settings;
  Browser* browser = sdk().browser;
  // Only web addresses ever reach the browser, whatever the settings hold.
  if (settings && browser && isWebUrl(settings->legalPageUrl))
    browser->open(settings->legalPageUrl);
}

}  // namespace arc
