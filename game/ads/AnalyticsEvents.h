#pragma once
// The analytics events the game sends: names, parameters in the order they are added, and the
// values they take. Level events are flushed at once; ad events are only queued.
#include <string>

#include "platform/sdk/EventParams.h"

namespace arc::events {

inline constexpr const char* kLevelStart = "level_start";
inline constexpr const char* kLevelFinish = "level_finish";
inline constexpr const char* kAdsAvailable = "video_ads_available";
inline constexpr const char* kAdsStart = "video_ads_start";
inline constexpr const char* kAdsWatch = "video_ads_watch";

enum class AdType { Interstitial, Rewarded, Banner };

EventParams levelStart(int level);
EventParams levelFinish(int level, bool won, int seconds, int progress);

// "interstitial", "rewarded" or "banner".
const char* adTypeName(AdType type);
// The placement key's value, or "" when the event carries none (a rewarded ad asked for from an
// unknown place).
std::string placementName(AdType type, int rewardedPlace);
// One ad event's table: "ad_type", "placement" (when there is one), "result", "connection".
EventParams adEvent(AdType type, int rewardedPlace, const std::string& result, bool connection);
// The end-of-ad result of a rewarded ad from its clicked and closed flags.
const char* rewardedWatchResult(bool clicked, bool closed);

// Queues the event and sends the buffer (level events).
void sendNow(const std::string& name, const EventParams& params);
// Queues the event only (ad events); it goes out with the next send.
void queue(const std::string& name, const EventParams& params);
// Whether the device reports any network at this moment (the ad events' "connection").
bool networkReachable();

}  // namespace arc::events
