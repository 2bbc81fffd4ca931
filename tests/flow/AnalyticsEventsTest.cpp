// The analytics tables: parameter order, placements and the end-of-ad results.
#include <gtest/gtest.h>

#include "game/ads/AnalyticsEvents.h"

namespace arc {
namespace {

// Builds events with the functions in arc::events and compares them by key order and by value. The
// keys are collected in stored order, so a parameter that is missing, extra or out of place fails
// the comparison. Values are read with std::get, which throws if another type is stored, so the
// type is checked along with the value.
std::vector<std::string> keys(const EventParams& p) {
  std::vector<std::string> out;
  for (auto& [k, v] : p.entries())
    out.push_back(k);
  return out;
}

TEST(AnalyticsEvents, LevelEventsCarryTheirParametersInOrder) {
  EventParams start = events::levelStart(3);
  EXPECT_EQ(keys(start), std::vector<std::string>{"level"});
  EXPECT_EQ(std::get<int32_t>(*start.find("level")), 3);

  // Level, time and progress all differ, so two swapped arguments would show up in the values
  // below.
  EventParams lose = events::levelFinish(4, false, 17, 63);
  EXPECT_EQ(keys(lose), (std::vector<std::string>{"level", "result", "time", "progress"}));
  EXPECT_EQ(std::get<std::string>(*lose.find("result")), "lose");
  EXPECT_EQ(std::get<int32_t>(*lose.find("time")), 17);
  EXPECT_EQ(std::get<int32_t>(*lose.find("progress")), 63);
  EXPECT_EQ(std::get<std::string>(*events::levelFinish(4, true, 0, 100).find("result")), "win");
}

TEST(AnalyticsEvents, PlacementByAdTypeAndRewardedPlace) {
  using events::AdType;
  struct Case {
    AdType type;
    int place;
    std::string placement;
  };
  // Only rewarded ads are told apart by place: 0, 1 and 2 have names, while -1 and 3 fall outside
  // and have none.
  const Case cases[] = {{AdType::Interstitial, -1, "goal_screen"},
                        {AdType::Banner, 2, "banner_bottom"},
                        {AdType::Rewarded, 0, "lost_ball"},
                        {AdType::Rewarded, 1, "plus_25%"},
                        {AdType::Rewarded, 2, "free_skin"},
                        {AdType::Rewarded, -1, ""},
                        {AdType::Rewarded, 3, ""}};
  for (const Case& c : cases) {
    EventParams p = events::adEvent(c.type, c.place, "success", true);
    // Without a name the placement key is left out altogether rather than sent empty.
    if (c.placement.empty()) {
      EXPECT_EQ(keys(p), (std::vector<std::string>{"ad_type", "result", "connection"}));
    } else {
      EXPECT_EQ(keys(p),
                (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
      EXPECT_EQ(std::get<std::string>(*p.find("placement")), c.placement);
    }
  }
  EventParams offline = events::adEvent(AdType::Rewarded, 1, "start", false);
  EXPECT_EQ(std::get<std::string>(*offline.find("ad_type")), "rewarded");
  EXPECT_EQ(std::get<bool>(*offline.find("connection")), false);
}

TEST(AnalyticsEvents, RewardedWatchResultFromFlags) {
  // The first flag is clicked and the second cancelled; all four combinations are covered.
  EXPECT_STREQ(events::rewardedWatchResult(true, true), "clicked & cancelled");
  EXPECT_STREQ(events::rewardedWatchResult(true, false), "clicked");
  EXPECT_STREQ(events::rewardedWatchResult(false, true), "cancelled");
  EXPECT_STREQ(events::rewardedWatchResult(false, false), "watched");
}

}  // namespace
}  // namespace arc
