// The SDK's set-up once per process, the consent panel, the banner, the rate button and the
// legal links.
#include "tests/ads/AdsFixture.h"

#include "platform/ui/UIImage.h"

namespace arc::test {
namespace {

TEST_F(AdsTest, SdkIsSetUpOncePerProcessAndServesEveryLaterScene) {
  launch();
  EXPECT_FALSE(net().isInitialized());
  seconds(0.6f);
  ASSERT_TRUE(net().isInitialized());
  // A reload before and after the SDK is ready adds no second set of handlers.
  reload();
  reload();
  EXPECT_EQ(net().events().initialized.size(), 2u);
  EXPECT_EQ(net().events().interstitial.loaded.size(), 1u);
  EXPECT_EQ(net().events().rewarded.rewardReceived.size(), 1u);
  EXPECT_EQ(net().events().bannerLoaded.size(), 1u);
  EXPECT_EQ(net().interstitialLoads.size(), 1u);
  EXPECT_EQ(net().rewardedLoads.size(), 1u);
  seconds(0.5f);
  // The ads loaded for the first scene serve the controller of the current one.
  EXPECT_TRUE(am().IsRewardedReady());
  am().ShowInterstitial();
  EXPECT_NE(net().presentation(), nullptr);
}

TEST_F(AdsTest, ReloadWhileTheSdkInitialisesAddsNoSecondSetOfHandlers) {
  launch();
  seconds(0.2f);
  reload();
  seconds(0.5f);
  ASSERT_TRUE(net().isInitialized());
  EXPECT_EQ(net().events().initialized.size(), 2u);
  EXPECT_EQ(net().interstitialLoads.size(), 1u);
  // The consent check reached the panel of the scene that is running now.
  EXPECT_TRUE(node("Consent")->activeSelf());
}

TEST_F(AdsTest, AnInvalidKeyLeavesTheSdkDownAndTheControllerHarmless) {
  settings.sdkKey = "short";
  launch();
  seconds(1);
  EXPECT_FALSE(net().isInitialized());
  am().ShowBanner();
  am().HideBanner();
  am().ShowInterstitial();
  EXPECT_EQ(net().drawnBanner(), nullptr);
  EXPECT_EQ(newAdLines(), (std::vector<std::string>{adLine("video_ads_available", "interstitial",
                                                           "goal_screen", "not_available")}));
}

struct ConsentCase {
  const char* name;
  bool consentApplies;
  int stored;  // "Consent1" before launch; -1 = never written
  bool panelShown;
};

TEST_F(AdsTest, ConsentPanelShowsOnlyWhenTheSdkSaysItAppliesAndNoChoiceIsStored) {
  const ConsentCase cases[] = {
      {"first launch", true, -1, true},     {"asked before, no choice", true, 0, true},
      {"consent given", true, 1, false},    {"consent refused", true, 2, false},
      {"does not apply", false, -1, false},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.adNetwork.consentApplies = c.consentApplies;
    newProcess();
    engine().store.deleteAll();
    if (c.stored >= 0) engine().store.setInt("Consent1", c.stored);
    ASSERT_EQ(engine().loadSceneNow(0), "");
    Node* panel = node("Consent");
    EXPECT_FALSE(panel->activeSelf());
    seconds(0.6f);
    EXPECT_EQ(panel->activeSelf(), c.panelShown);
    EXPECT_FLOAT_EQ(panel->getComponent<UIGroup>()->alpha, c.panelShown ? 1.0f : 0.0f);
  }
}

TEST_F(AdsTest, ConsentChoiceIsStoredSavedAndPassedToTheSdk) {
  for (bool agree : {true, false}) {
    SCOPED_TRACE(agree ? "agree" : "decline");
    launch();
    engine().store.deleteAll();
    seconds(0.6f);
    ASSERT_TRUE(node("Consent")->activeSelf());
    press(agree ? "Accept" : "Decline");
    EXPECT_FALSE(node("Consent")->activeSelf());
    EXPECT_FLOAT_EQ(node("Consent")->getComponent<UIGroup>()->alpha, 0);
    EXPECT_EQ(net().userConsent(), std::optional<bool>(agree));

    // The next launch reads the saved choice from disk and never asks again, and the stored
    // choice is not handed to the SDK again.
    launch();
    EXPECT_EQ(engine().store.getInt("Consent1"), agree ? 1 : 2);
    seconds(0.6f);
    EXPECT_FALSE(node("Consent")->activeSelf());
    EXPECT_EQ(net().userConsent(), std::nullopt);
  }
}

TEST_F(AdsTest, BannerIsCreatedGreenAtTheBottomShownAndReportedOnEveryLoad) {
  settings.adNetwork.bannerRefreshSeconds = 2;
  launch();
  am().ShowBanner();  // before the SDK is ready: nothing to show
  seconds(0.55f);
  const BannerView* banner = net().banner(settings.bannerAdUnitId);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->position, BannerPosition::BottomCenter);
  EXPECT_EQ(banner->background, (Color{0.3176471f, 0.7411765f, 0.5254902f, 0}));
  EXPECT_TRUE(banner->visible);
  EXPECT_FALSE(banner->loaded);
  seconds(0.3f);
  EXPECT_TRUE(banner->drawn());
  const std::string watched = adLine("video_ads_watch", "banner", "banner_bottom", "watched");
  EXPECT_EQ(newAdLines(), std::vector<std::string>{watched});
  seconds(2.3f);  // one refresh
  EXPECT_EQ(newAdLines(), std::vector<std::string>{watched});

  am().HideBanner();
  EXPECT_FALSE(banner->visible);
  seconds(5);  // a hidden banner does not refresh
  EXPECT_TRUE(newAdLines().empty());
  am().ShowBanner();
  EXPECT_TRUE(banner->visible);
}

TEST_F(AdsTest, RateButtonHidesOnlyWhenTheStoreSaysSo) {
  struct Case {
    int stored;  // -1 = never written
    bool visible;
  };
  for (Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.stored);
    launch();
    engine().store.deleteAll();
    if (c.stored >= 0) engine().store.setInt("RateBtn", c.stored);
    am().UpdateRateBtn();
    EXPECT_EQ(node("RateButton")->activeSelf(), c.visible);
  }
}

TEST_F(AdsTest, LegalLinksOpenTheWebAddressFromTheSettingsAndNothingElse) {
  launch();
  press("Terms");
  press("Privacy");
  EXPECT_EQ(sdk_->browser().opened(),
            (std::vector<std::string>{settings.legalPageUrl, settings.legalPageUrl}));

  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "https://a b"}) {
    SCOPED_TRACE(bad);
    settings.legalPageUrl = bad;
    launch();
    am().TOS();
    am().PrivacyPolicy();
    EXPECT_TRUE(sdk_->browser().opened().empty());
  }
}

}  // namespace
}  // namespace arc::test
