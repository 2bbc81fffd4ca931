/*
 * Registers the two ad components and adds an "adManager" section to the run report, filled from
 * AdManager's statics and the current SDK session.
 */
#include "game/ads/AdsModule.h"

#include <nlohmann/json.hpp>

#include "game/ads/AdManager.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdSession.h"
#include "platform/core/Registry.h"
#include "platform/core/Report.h"

namespace arc {
namespace {

nlohmann::json adState() {
  nlohmann::json state = {{"timeSinceLastAd", AdManager::timeSinceLastAd},
                          {"rewardedAdPlace", AdManager::rewardedAdPlace},
                          {"interstitialClicked", AdManager::interstitialClicked},
                          {"interstitialSent", AdManager::interstitialSent},
                          {"rewardedClicked", AdManager::rewardedClicked},
                          {"rewardedClosed", AdManager::rewardedClosed},
                          {"rewardedSent", AdManager::rewardedSent},
                          {"sdkSession", false}};
  // Without a current session the retry and reload keys are left out, so a reader must check
  // sdkSession before looking for them.
  if (AdSession* s = AdSession::current()) {
    state["sdkSession"] = true;
    state["retryAttemptInterstitial"] = s->retryAttemptInterstitial;
    state["retryAttemptRewarded"] = s->retryAttemptRewarded;
    state["pendingReloads"] = s->pendingReloads();
  }
  return state;
}

}  // namespace

void registerAdsComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<AdManager>();
  registry.add<AdOverlay>();
  // Passes the function itself, not its result, so the state is read when the section is called
  // for.
  addReportSection("adManager", adState);
}

}  // namespace arc
