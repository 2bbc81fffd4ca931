// Keeping one interstitial and one rewarded ad loaded: capped exponential back-off after failed
// loads while the network is reachable, counted in scaled time, and across scene reloads.
#include "tests/ads/AdsFixture.h"

namespace arc::test {
namespace {

// Gaps between consecutive load requests, in seconds.
std::vector<double> gaps(const std::vector<double>& times) {
  std::vector<double> out;
  for (size_t i = 1; i < times.size(); ++i)
    out.push_back(times[i] - times[i - 1]);
  return out;
}

// Each gap is the load's own quarter second plus the back-off delay, give or take a frame.
void expectBackOff(const std::vector<double>& times, const std::vector<double>& delays) {
  const std::vector<double> got = gaps(times);
  ASSERT_EQ(got.size(), delays.size());
  for (size_t i = 0; i < delays.size(); ++i)
    EXPECT_NEAR(got[i], 0.25 + delays[i], 1.5 / 60) << "gap " << i;
}

TEST(AdRetryDelay, DoublesFromTwoSecondsAndStopsAtSixtyFour) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int attempt = 1; attempt <= 8; ++attempt)
    EXPECT_EQ(AdSession::retryDelaySeconds(attempt), expected[attempt - 1]) << attempt;
}

TEST_F(AdsTest, FailedLoadsRetryAfterTwoFourAndEightSecondsForBothAdKinds) {
  settings.adNetwork.loadFailureRate = 1;
  launch();
  seconds(0.5f + 0.25f + 2 + 0.25f + 4 + 0.25f + 8 + 0.2f);
  expectBackOff(net().interstitialLoads, {2, 4, 8});
  expectBackOff(net().rewardedLoads, {2, 4, 8});
  EXPECT_EQ(am().retryAttemptInterstitial(), 3);
  EXPECT_EQ(am().retryAttemptRewarded(), 3);
}

TEST_F(AdsTest, ASuccessfulLoadResetsTheNextDelayToTwoSeconds) {
  settings.adNetwork.loadFailureRate = 1;
  launch();
  seconds(0.5f + 0.25f + 2 + 0.25f + 0.1f);  // two failures
  ASSERT_EQ(am().retryAttemptInterstitial(), 2);
  const std::string unit = settings.interstitialAdUnitId;
  net().events().interstitial.loaded.emit(unit);
  EXPECT_EQ(am().retryAttemptInterstitial(), 0);
  // A display failure reloads at once; its failure waits 2 s again, not 8.
  net().interstitialLoads.clear();
  net().events().interstitial.displayFailed.emit(unit, kAdDisplayFailed);
  seconds(0.25f + 2 + 0.2f);
  ASSERT_EQ(net().interstitialLoads.size(), 2u);
  EXPECT_NEAR(net().interstitialLoads[1] - net().interstitialLoads[0], 2.25, 1.5 / 60);
}

TEST_F(AdsTest, WithoutNetworkAFailureSchedulesNothingButStillCounts) {
  settings.networkReachable = false;
  launch();
  seconds(0.5f + 0.25f + 0.1f);
  EXPECT_EQ(am().retryAttemptInterstitial(), 1);
  EXPECT_TRUE(session().pendingReloads().empty());
  seconds(100);
  EXPECT_EQ(net().interstitialLoads.size(), 1u);

  // A close restarts loading. This request fails for want of network, but its failure arrives
  // with the network back: the second failure in a row waits 4 s.
  net().events().interstitial.hidden.emit(settings.interstitialAdUnitId);
  EXPECT_EQ(net().interstitialLoads.size(), 2u);
  seconds(0.1f);
  sdk_->network().setOverride(true);
  seconds(0.2f);
  EXPECT_EQ(am().retryAttemptInterstitial(), 2);
  ASSERT_EQ(session().pendingReloads().size(), 1u);
  EXPECT_NEAR(session().pendingReloads()[0], 4 - (0.3 - 0.25), 1.5 / 60);
}

TEST_F(AdsTest, RetryDelayCountsScaledTimeAndSurvivesSceneReloads) {
  settings.adNetwork.loadFailureRate = 1;
  launch();
  seconds(0.5f + 0.25f + 0.05f);  // first failure: 2 s to wait
  ASSERT_EQ(session().pendingReloads().size(), 2u);
  engine().time.timeScale = 0.5f;
  reload();
  seconds(2);  // one scaled second
  EXPECT_EQ(net().interstitialLoads.size(), 1u);
  reload();
  seconds(2.1f);
  EXPECT_EQ(net().interstitialLoads.size(), 2u);
  EXPECT_EQ(net().rewardedLoads.size(), 2u);
}

}  // namespace
}  // namespace arc::test
