/*
 * Builds the parameter tables of the level and ad events and picks the fixed strings they carry;
 * nothing is sent from here.
 */
#include "game/ads/AnalyticsEvents.h"

namespace arc::events {

EventParams levelStart(int level) {
  EventParams p;
  p.set("level", int32_t(level));
  return p;
}

EventParams levelFinish(int level, bool won, int seconds, int progress) {
  EventParams p;
  p.set("level", int32_t(level));
  p.set("result", won ? "win" : "lose");
  p.set("time", int32_t(seconds));
  p.set("progress", int32_t(progress));
  return p;
}

const char* adTypeName(AdType type) {
  switch (type) {
    case AdType::Interstitial:
      return "interstitial";
    case AdType::Rewarded:
      return "rewarded";
    case AdType::Banner:
      return "banner";
  }
  return "";
}

// The place only matters for rewarded ads, the one type that falls through to the second switch.
// Rewarded with place 1 gives "plus_25%"; with -1 it gives an empty string.
std::string placementName(AdType type, int rewardedPlace) {
  switch (type) {
    case AdType::Interstitial:
      return "goal_screen";
    case AdType::Banner:
      return "banner_bottom";
    case AdType::Rewarded:
      break;
  }
  switch (rewardedPlace) {
    case 0:
      return "lost_ball";
    case 1:
      return "plus_25%";
    case 2:
      return "free_skin";
    default:
      return "";
  }
}

EventParams adEvent(AdType type, int rewardedPlace, const std::string& result, bool connection) {
  EventParams p;
  p.set("ad_type", adTypeName(type));
  // An empty placement leaves the key out of the table altogether, so no event carries a blank
  // one.
  if (std::string place = placementName(type, rewardedPlace); !place.empty())
    p.set("placement", place);
  p.set("result", result);
  p.set("connection", connection);
  return p;
}

// The combined case is tested first, since either single test would also match it.
const char* rewardedWatchResult(bool clicked, bool closed) {
  if (clicked && closed) return "clicked & cancelled";
  if (clicked) return "clicked";
  if (closed) return "cancelled";
  return "watched";
}

}  // namespace arc::events
