// The local ad network on the game's screen: the full-screen panel with its countdown and close
// control, taps that go to the ad and never to the game world, and the banner strip.
#include "tests/ads/AdsFixture.h"

#include "game/ads/AdOverlay.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace arc::test {
namespace {

// Headless screens are the 1080 × 1920 canvas itself.
const Vec2 kMiddle{540, 960};
// Comes to (970, 1790). Screen y grows upwards, so this is near the top right corner.
const Vec2 kCloseControl{540 + 430, 960 + 830};

class AdOverlayTest : public AdsTest {
 protected:
  // One second covers the half-second SDK start and the quarter-second load. The last call
  // discards the lines reported so far, so a test reads just what follows. A failed ASSERT leaves
  // this helper but not the calling test.
  void readyAndShowing(bool rewarded) {
    launch();
    seconds(1);
    if (rewarded)
      am().ShowRewarded(0);
    else
      am().ShowInterstitial();
    frames(2);
    ASSERT_NE(net().presentation(), nullptr);
    newAdLines();
  }
  // The node must exist and carry a UIText; neither pointer is checked.
  std::string text(const std::string& name) { return node(name)->getComponent<UIText>()->text; }
};

TEST_F(AdOverlayTest, PanelShowsTheAdWithItsCountdownWhileItIsOnScreen) {
  launch();
  EXPECT_FALSE(node("AdPanel")->activeSelf());
  seconds(1);
  am().ShowRewarded(0);
  frames(1);
  ASSERT_TRUE(node("AdPanel")->activeSelf());
  EXPECT_TRUE(audio().musicPaused()) << "the ad has the sound to itself";
  EXPECT_TRUE(audio().effectsPaused()) << "the game behind it plays on unheard";
  EXPECT_EQ(text("AdTitle"), "Rewarded video");
  // One frame in, about 14.98 s remain and the text still says 15, so the countdown rounds up.
  // Likewise 12 below stands for about 11.98 s.
  EXPECT_EQ(text("CountdownText"), "15");
  EXPECT_EQ(text("CloseLabel"), "...");
  seconds(3);
  EXPECT_EQ(text("CountdownText"), "12");
  // Brings the ad to about 5.1 s, just past the 5 s after which it may be closed.
  seconds(2.1f);
  EXPECT_EQ(text("CloseLabel"), "X");
  EXPECT_EQ(node("CloseButton")->getComponent<UIImage>()->color,
            engine().scene().findFirst<AdOverlay>()->closeOpenColor);
  // About 15.1 s in total, past the rewarded ad's 15 s, so the reward has been given.
  seconds(10);
  EXPECT_EQ(text("RewardNote"), "Reward granted");
  ASSERT_TRUE(net().close());
  // close() acts on the network directly; the panel needs a frame to follow.
  frames(1);
  EXPECT_FALSE(node("AdPanel")->activeSelf());
  EXPECT_FALSE(audio().musicPaused());
  EXPECT_FALSE(audio().effectsPaused());
}

TEST_F(AdOverlayTest, TapsOnTheAdClickItAndNeverReachTheGame) {
  readyAndShowing(false);
  tap(kMiddle);
  EXPECT_TRUE(AdManager::interstitialClicked);
  tap(kCloseControl);  // still locked
  EXPECT_NE(net().presentation(), nullptr);

  // While the ad is up, every press belongs to it.
  engine().input.queue({PointerEvent::Type::Press, 0, Vec2{100, 500}});
  // Press and release go in separate frames so that the flag can be read while the finger is down.
  frames(1);
  EXPECT_TRUE(engine().input.pointerOverUi);
  engine().input.queue({PointerEvent::Type::Release, 0, Vec2{100, 500}});
  frames(1);

  // Together with the frames already run, this passes the 5 s lock, so the same tap now closes the
  // ad.
  seconds(5);
  tap(kCloseControl);
  EXPECT_EQ(net().presentation(), nullptr);
  frames(1);
  EXPECT_FALSE(node("AdPanel")->activeSelf());
  // The earlier tap on the ad makes the result "clicked" instead of "watched". The available and
  // start lines were already read by readyAndShowing.
  EXPECT_EQ(newAdLines(), std::vector<std::string>{
                              adLine("video_ads_watch", "interstitial", "goal_screen", "clicked")});
}

TEST_F(AdOverlayTest, BannerStripFollowsTheBannerInItsColour) {
  launch();
  EXPECT_FALSE(node("Banner")->activeSelf());
  seconds(1);
  ASSERT_TRUE(node("Banner")->activeSelf());
  // The strip is expected opaque, although the network's own banner background has alpha 0.
  EXPECT_EQ(node("Banner")->getComponent<UIImage>()->color,
            (Color{0.3176471f, 0.7411765f, 0.5254902f, 1}));
  // The strip takes its taps: the game behind it never sees them.
  engine().input.queue({PointerEvent::Type::Press, 0, Vec2{540, 60}});
  frames(1);
  EXPECT_TRUE(engine().input.pointerOverUi);
  engine().input.queue({PointerEvent::Type::Release, 0, Vec2{540, 60}});
  // The release has to be processed before the banner is hidden.
  frames(2);
  am().HideBanner();
  frames(1);
  EXPECT_FALSE(node("Banner")->activeSelf());
}

// The panel and the strip drawn through GL (offscreen Mesa without a display).
TEST_F(AdOverlayTest, PanelAndStripAreDrawnOverTheScene) {
  if (!GraphicsContext::available()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  auto pixel = [](const Image& img, Vec2 screen) {
    // Image rows run from the top while screen y runs from the bottom: in a 1920-pixel-high image,
    // y = 20 is row 1899.
    const uint8_t* p = img.pixel(int(screen.x), img.height - 1 - int(screen.y));
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  };
  auto near = [](Color a, Color b) {
    // The three channel differences together must stay below 0.05, about 12 steps of 255, which
    // leaves room for 8-bit rounding. Alpha is not compared.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.05f;
  };
  settings.adNetwork.consentApplies = false;  // no consent panel dimming the screen
  launch();
  seconds(1);
  Image shot;
  std::string error;
  ASSERT_TRUE(renderToImage(engine().scene(), 1080, 1920, shot, error)) << error;
  // Kept for looking at by eye; the test does not depend on the file being written.
  savePng(::testing::TempDir() + "ads_banner.png", shot, error);
  const Color green{0.3176471f, 0.7411765f, 0.5254902f, 1};
  EXPECT_TRUE(near(pixel(shot, {20, 20}), green));
  // The same column higher up must not be green, which shows that the strip does not cover the
  // whole screen.
  EXPECT_FALSE(near(pixel(shot, {20, 400}), green));

  am().ShowInterstitial();
  frames(2);
  ASSERT_TRUE(renderToImage(engine().scene(), 1080, 1920, shot, error)) << error;
  savePng(::testing::TempDir() + "ads_panel.png", shot, error);
  const Color creative = node("Creative")->getComponent<UIImage>()->color;
  EXPECT_TRUE(near(pixel(shot, {190, 960 + 400}), creative));
  // Two frames into the ad the close control is still locked, hence the locked colour. The sample
  // is taken 50 pixels above its centre.
  EXPECT_TRUE(near(pixel(shot, kCloseControl + Vec2{0, 50}),
                   engine().scene().findFirst<AdOverlay>()->closeLockedColor));
}

}  // namespace
}  // namespace arc::test
