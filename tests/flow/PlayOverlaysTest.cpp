// What may cover what on the shipped game's screen: the full-screen ad covers everything, the
// banner included; the pause panel opens only over a level being played; leaving a level in
// play by quitting reports it like a restart does.
#include <algorithm>
#include <filesystem>

#include "game/ads/AdManager.h"
#include "game/flow/LevelResults.h"
#include "game/flow/SceneController.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/SimulatedAdNetwork.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "tests/flow/ShippedGameFixture.h"

namespace arc::test {
namespace {

class PlayOverlaysTest : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    AdManager::resetProcessState();
    // A network that always fills and shows, and no consent panel over the screen.
    SdkSettings settings;
    std::string error;
    ASSERT_TRUE(loadSdkSettings(std::string(ARC_ASSET_DIR) + "/settings/sdk.json", settings, error))
        << error;
    settings.networkReachable = true;
    settings.adNetwork.consentApplies = false;
    settings.adNetwork.loadFailureRate = 0;
    settings.adNetwork.fillRate = 1;
    settings.adNetwork.displayFailureRate = 0;
    engine_.reset();
    sdk_.reset();
    engine_ = std::make_unique<Engine>();
    engine_->store.open(saveDir);
    sdk_ = std::make_unique<LocalSdk>(settings, random());
    sdk_->install(*engine_, Browser::Mode::Record);
    engine_->buildScenes = {"scenes/game.json"};
    engine_->onInput = [this](Engine& e) { script.feed(e); };
  }
  void TearDown() override {
    ShippedGameTest::TearDown();
    AdManager::resetProcessState();
  }
  SimulatedAdNetwork& net() { return *dynamic_cast<SimulatedAdNetwork*>(sdk().ads); }
  void startLevel() {
    launch();
    seconds(2.5f);
    tap("StartButton", 1.0f);
    ASSERT_TRUE(SceneController::levelActive);
  }
  // A win with an interstitial due: the ad comes up a second into the victory sequence.
  void winIntoTheInterstitial() {
    startLevel();
    AdManagerLink::timeSinceLastAd = 100;
    sc().EndLevelVictory();
    seconds(1.2f);
    ASSERT_NE(net().presentation(), nullptr);
  }
};

// While the ad is up the strip steps aside and the screen's bottom is the ad's; it comes back
// when the ad closes. Pause opens neither over the ad nor over the victory card behind it.
TEST_F(PlayOverlaysTest, TheInterstitialAfterAWinCoversTheBannerAndCannotBePausedOver) {
  winIntoTheInterstitial();
  EXPECT_TRUE(net().drawnBanner()) << "the banner is loaded and up behind the ad";
  EXPECT_FALSE(node("Banner")->activeInHierarchy());
  if (GraphicsContext::available()) {
    Image shot;
    std::string error;
    ASSERT_TRUE(renderToImage(engine().scene(), 1080, 1920, shot, error)) << error;
    savePng(::testing::TempDir() + "interstitial_after_win.png", shot, error);
    const uint8_t* p = shot.pixel(20, 20);  // bottom left: the banner strip's place
    const Color panel = node("AdPanel")->getComponent<UIImage>()->color;
    EXPECT_NEAR(p[0] / 255.0f, panel.r, 0.03f);
    EXPECT_NEAR(p[1] / 255.0f, panel.g, 0.03f);
    EXPECT_NEAR(p[2] / 255.0f, panel.b, 0.03f);
  }

  auto expectNoPause = [&](const char* over) {
    engine().input.queue(KeyEvent{Key::Escape, true});
    frames(1);
    engine().input.queue(KeyEvent{Key::Escape, false});
    engine().queueFocus(false);
    frames(2);
    engine().queueFocus(true);
    frames(1);
    EXPECT_FALSE(engine().paused) << over;
    EXPECT_FALSE(node("Pause")->activeInHierarchy()) << over;
  };
  expectNoPause("over the ad");
  seconds(5.2f);  // the close control unlocks
  tap("CloseButton", 0.5f);
  ASSERT_EQ(net().presentation(), nullptr);
  EXPECT_TRUE(node("Banner")->activeInHierarchy()) << "back once the ad is gone";
  ASSERT_GT(group("Victory").alpha, 0.9f);
  expectNoPause("over the victory card");
  tap("NextButton", 1.5f);
  EXPECT_EQ(engine().loadsDone(), 2) << "the card's control still answers";
}

// Quitting from the pause panel or closing the window mid-level reports the attempt as a loss,
// once, like a restart; what the ad controller queued is on disk at once.
TEST_F(PlayOverlaysTest, QuittingMidLevelReportsTheAttemptAsALoss) {
  for (bool fromPanel : {true, false}) {
    SCOPED_TRACE(fromPanel ? "QUIT GAME" : "window closed");
    levelResults().clear();
    std::filesystem::remove(saveDir + "/analytics.jsonl");
    engine().quitRequested = false;
    startLevel();
    seconds(2);
    const int savedLevel = store().getInt("Level");
    if (fromPanel) {
      tap("PauseButton");
      ASSERT_TRUE(engine().paused);
      tap("QuitButton");
    } else {
      engine().requestQuit();
      engine().requestQuit();  // a second request changes nothing
    }
    EXPECT_TRUE(engine().quitRequested);
    EXPECT_FALSE(SceneController::levelActive);
    ASSERT_EQ(levelResults().size(), 1u);
    EXPECT_EQ(levelResults()[0].result, "lose");
    std::vector<std::string> events;
    nlohmann::json finish;
    for (const auto& line : analyticsLines()) {
      events.push_back(line["event"]);
      if (line["event"] == "level_finish") finish = line["params"];
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_start"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_finish"), 1);
    EXPECT_EQ(finish["result"], "lose");
    EXPECT_EQ(finish["time"], sc().roundedTime);
    EXPECT_EQ(store().getInt("Level"), savedLevel) << "a level left saves nothing";
  }
}

// On the start screen there is no attempt to report.
TEST_F(PlayOverlaysTest, QuittingOnTheStartScreenReportsNothing) {
  launch();
  seconds(2.5f);
  engine().requestQuit();
  EXPECT_TRUE(engine().quitRequested);
  EXPECT_TRUE(levelResults().empty());
  for (const auto& line : analyticsLines())
    EXPECT_NE(line["event"], "level_finish");
}

}  // namespace
}  // namespace arc::test
