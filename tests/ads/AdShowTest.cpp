// Showing interstitial and rewarded ads: only when ready, the report flags, the exact analytics
// lines of each ad's life, and the seconds-since-last-ad timer.
#include "tests/ads/AdsFixture.h"

namespace arc::test {
namespace {

// Event names in the order of an ad's life: available when it is asked for, start when it is
// displayed or fails to be, watch when it is closed.
const std::string kAvailable = "video_ads_available", kStart = "video_ads_start",
                  kWatch = "video_ads_watch";

class AdShowTest : public AdsTest {
 protected:
  // Launched, consent panel dismissed, both ads loaded and the banner's report read.
  void ready() {
    launch();
    // Initialisation takes 0.5 s and a load 0.25 s, so both ads are in after 0.75 s.
    seconds(1);
    ASSERT_TRUE(net().isInterstitialReady(settings.interstitialAdUnitId));
    ASSERT_TRUE(net().isRewardedAdReady(settings.rewardedAdUnitId));
    newAdLines();
  }
};

TEST_F(AdShowTest, InterstitialShowsOnlyWhenReady) {
  launch();
  // A value other than 0, so that a wrong reset by the refused show would be seen.
  AdManager::timeSinceLastAd = 70;
  am().ShowInterstitial();  // nothing loaded yet
  EXPECT_EQ(net().presentation(), nullptr);
  EXPECT_EQ(AdManager::timeSinceLastAd, 70);
  EXPECT_EQ(newAdLines(), std::vector<std::string>{
                              adLine(kAvailable, "interstitial", "goal_screen", "not_available")});
  seconds(1);
  // Drops what was reported during the wait, such as the banner's line.
  newAdLines();
  am().ShowInterstitial();
  ASSERT_NE(net().presentation(), nullptr);
  EXPECT_EQ(net().presentation()->kind, FullscreenAdKind::Interstitial);
  EXPECT_EQ(AdManager::timeSinceLastAd, 0);
}

TEST_F(AdShowTest, InterstitialLifeIsReportedOnceWithClickOrWatch) {
  for (bool clicked : {false, true}) {
    SCOPED_TRACE(clicked ? "clicked" : "watched");
    // Each round is a new process on the same save folder. The count of lines already read carries
    // over, so newAdLines returns this round's lines alone.
    ready();
    AdManager::interstitialSent = true;  // left over from an earlier ad
    am().ShowInterstitial();
    EXPECT_FALSE(AdManager::interstitialSent);
    frames(2);
    if (clicked) net().click();
    // Just past the 5 s after which the interstitial may be closed.
    seconds(5.1f);
    // Showing the ad has already reset the timer; a fresh non-zero value makes the reset by the
    // close visible.
    AdManager::timeSinceLastAd = 9;
    ASSERT_TRUE(net().close());
    frames(2);
    EXPECT_EQ(AdManager::timeSinceLastAd, 0);  // the close resets it too
    EXPECT_EQ(newAdLines(),
              (std::vector<std::string>{
                  adLine(kAvailable, "interstitial", "goal_screen", "success"),
                  adLine(kStart, "interstitial", "goal_screen", "start"),
                  adLine(kWatch, "interstitial", "goal_screen", clicked ? "clicked" : "watched")}));
    // A second close event of the same ad reports nothing; the close reloaded the ad.
    net().events().interstitial.hidden.emit(settings.interstitialAdUnitId);
    EXPECT_TRUE(newAdLines().empty());
    // Longer than the quarter second a load takes.
    seconds(0.3f);
    EXPECT_TRUE(net().isInterstitialReady(settings.interstitialAdUnitId));
  }
}

TEST_F(AdShowTest, DisplayFailureIsReportedAndReloadsAtOnce) {
  // Must be set before ready(), because the network is built from the settings at launch.
  settings.adNetwork.displayFailureRate = 1;
  ready();
  am().ShowRewarded(2);
  // Counted before the next frame, in which the failure arrives. The reload then shows up within
  // that one frame, without the 2 s back-off of a failed load.
  const size_t loads = net().rewardedLoads.size();
  frames(1);
  EXPECT_EQ(net().rewardedLoads.size(), loads + 1);
  // No watch line follows, as the ad never reached the screen.
  EXPECT_EQ(newAdLines(),
            (std::vector<std::string>{adLine(kAvailable, "rewarded", "free_skin", "success"),
                                      adLine(kStart, "rewarded", "free_skin", "fail")}));
  // The interstitial loaded at the start is still unused, so it counts as available.
  am().ShowInterstitial();
  frames(1);
  EXPECT_EQ(newAdLines(),
            (std::vector<std::string>{adLine(kAvailable, "interstitial", "goal_screen", "success"),
                                      adLine(kStart, "interstitial", "goal_screen", "fail")}));
}

// The click and the early close are independent, so the table holds all four combinations. When
// both happen, the result names both.
struct RewardedCase {
  const char* name;
  bool click;
  bool watchToTheEnd;  // else closed as soon as the close control unlocks
  const char* result;
};

TEST_F(AdShowTest, RewardedAdReportsOneResultFromItsClickAndCloseFlags) {
  const RewardedCase cases[] = {
      {"watched", false, true, "watched"},
      {"clicked, then rewarded", true, true, "clicked"},
      {"closed early", false, false, "cancelled"},
      {"clicked and closed early", true, false, "clicked & cancelled"},
  };
  for (const RewardedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ready();
    AdManager::timeSinceLastAd = 40;
    am().ShowRewarded(1);
    EXPECT_EQ(AdManager::timeSinceLastAd, 40);  // showing a rewarded ad resets nothing
    frames(2);
    if (c.click) net().click();
    // The ad gives its reward at 15 s and unlocks its close control at 5 s; each wait ends a tenth
    // of a second later.
    seconds(c.watchToTheEnd ? 15.1f : 5.1f);
    // The timer runs on during the ad: closed early, it reads 40 + 5 = 45. The reward sets it to
    // 0, and the remaining tenth of a second adds nothing. It is read before close(), so the close
    // is not what reset it.
    EXPECT_EQ(AdManager::timeSinceLastAd, c.watchToTheEnd ? 0 : 45);
    ASSERT_TRUE(net().close());
    frames(2);
    EXPECT_TRUE(AdManager::rewardedClosed);
    EXPECT_TRUE(AdManager::rewardedSent);
    EXPECT_EQ(newAdLines(),
              (std::vector<std::string>{adLine(kAvailable, "rewarded", "plus_25%", "success"),
                                        adLine(kStart, "rewarded", "plus_25%", "start"),
                                        adLine(kWatch, "rewarded", "plus_25%", c.result)}));
  }
}

TEST_F(AdShowTest, RewardedPlacementFollowsThePlaceAskedFor) {
  // Places outside 0 to 2 have no name, and adLine then leaves the placement key out altogether.
  const std::pair<int, std::string> places[] = {
      {0, "lost_ball"}, {1, "plus_25%"}, {2, "free_skin"}, {3, ""}, {-1, ""}};
  launch();
  for (const auto& [place, name] : places) {
    SCOPED_TRACE(place);
    // No frame runs in this loop, so the SDK never starts and each request finds no ad.
    am().ShowRewarded(place);  // nothing loaded yet
    // The number is stored as given, even when it is out of range or no ad is shown.
    EXPECT_EQ(AdManager::rewardedAdPlace, place);
    EXPECT_EQ(newAdLines(),
              std::vector<std::string>{adLine(kAvailable, "rewarded", name, "not_available")});
  }
}

TEST_F(AdShowTest, WithoutNetworkEveryAdEventSaysSo) {
  ready();
  // Cut after loading: ads already loaded still count as available and can start, and just the
  // connection field changes.
  sdk_->network().setOverride(false);
  am().ShowInterstitial();
  frames(2);
  am().ShowRewarded(0);
  // No frame runs after the rewarded request, so it has no start line here.
  EXPECT_EQ(newAdLines(), (std::vector<std::string>{
                              adLine(kAvailable, "interstitial", "goal_screen", "success", false),
                              adLine(kStart, "interstitial", "goal_screen", "start", false),
                              adLine(kAvailable, "rewarded", "lost_ball", "success", false)}));
}

TEST_F(AdShowTest, TimerCountsWholeRealSecondsAcrossReloads) {
  launch();
  engine().time.timeScale = 0.25f;
  // At quarter speed this is about 0.76 scaled seconds, so a count of 3 shows that real time is
  // used.
  seconds(3.05f);
  EXPECT_EQ(AdManager::timeSinceLastAd, 3);
  seconds(0.5f);
  reload();  // the second in progress is lost
  // With the reload's own frame, about 0.92 s since the reload. Had the earlier 0.55 s been kept,
  // the sum would be about 1.47 s and the count already 4.
  seconds(0.9f);
  EXPECT_EQ(AdManager::timeSinceLastAd, 3);
  // Now about 1.12 s since the reload, so one more whole second is counted.
  seconds(0.2f);
  EXPECT_EQ(AdManager::timeSinceLastAd, 4);
  // A new process starts from 0.
  launch();
  EXPECT_EQ(AdManager::timeSinceLastAd, 0);
}

}  // namespace
}  // namespace arc::test
