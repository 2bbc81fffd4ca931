// The shipped game scene as a player meets it: the mode choice and what it changes, its place
// in the store across a relaunch, the pause panel, the rate button and the upgrade that says
// why it cannot be bought.
#include "game/enemies/EnemyController.h"
#include "game/flow/FPSDisplay1.h"
#include "game/flow/ModeChoice.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/UpgradeAffordance.h"
#include "game/player/PlayerController.h"
#include "game/player/SlowMotionTint.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/UIImage.h"
#include "tests/flow/ShippedGameFixture.h"

namespace arc::test {
namespace {

class PlayerChoicesTest : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    relaunch();
  }
  // A new process on the same save folder, with the shipped settings' store page.
  void relaunch() {
    newEngine();
    SdkSettings settings;
    settings.storePageUrl = "https://arcblade.example/store";
    sdk_ = std::make_unique<LocalSdk>(settings, random());
    sdk_->install(engine(), Browser::Mode::Record);
    engine().buildScenes = {"scenes/game.json"};
    script = InputScript();
    engine().onInput = [this](Engine& e) { script.feed(e); };
    launch();
  }
  void key(Key k) {
    engine().input.queue(KeyEvent{k, true});
    frames(1);
    engine().input.queue(KeyEvent{k, false});
    frames(1);
  }
  PlayerController& player() { return *engine().scene().findFirst<PlayerController>(true); }
  // "/Root/Child/..." is active in the scene.
  bool active(const std::string& path) {
    const size_t slash = path.find('/', 1);
    const std::string rootName = path.substr(1, slash - 1);
    Node* n = nullptr;
    engine().scene().forEachNode(
        [&](Node& candidate) {
          if (!n && !candidate.parent() && candidate.name == rootName) n = &candidate;
        },
        true);
    if (n && slash != std::string::npos) n = n->find(path.substr(slash + 1));
    return n && n->activeInHierarchy();
  }
  Color colourOf(const std::string& name) { return node(name)->getComponent<UIImage>()->color; }
};

TEST_F(PlayerChoicesTest, AChosenModeIsStoredShownAndPlayedAfterARelaunch) {
  seconds(2.5f);
  // Nothing chosen: the scene's own mode, and the store carries no new key.
  EXPECT_TRUE(player().trajectoryControls);
  EXPECT_FALSE(store().hasKey("ControlMode"));
  EXPECT_TRUE(active("/Canvas/Coins/GoldNote"));
  EXPECT_FALSE(active("/Canvas/Coins/UpgradePanel"));

  tap("DrawButton");
  EXPECT_EQ(store().getInt("ControlMode"), 2);
  EXPECT_TRUE(player().drawingControls);
  EXPECT_FALSE(player().trajectoryControls);
  const ModeChoice* row = node("ModeRow")->getComponent<ModeChoice>();
  EXPECT_EQ(colourOf("DrawButton"), row->chosenColor);
  EXPECT_EQ(colourOf("ThrowButton"), row->idleColor);

  relaunch();
  // Played from the first frame on: set while the scene was being made.
  EXPECT_TRUE(player().drawingControls);
  frames(1);
  EXPECT_EQ(colourOf("DrawButton"), node("ModeRow")->getComponent<ModeChoice>()->chosenColor);
  EXPECT_FALSE(node("Tutorial1")->find("Panel/Text")->activeSelf());
  EXPECT_TRUE(node("Tutorial1")->find("Panel/TextDraw")->activeSelf());

  seconds(2.5f);
  tap("BalloonButton", 2.5f);  // the level loads again for balloons
  EXPECT_TRUE(player().balloonControls);
  EXPECT_TRUE(active("/Canvas/Coins/UpgradePanel"));
  EXPECT_FALSE(active("/Canvas/Coins/GoldNote"));
  tap("StartButton", 1.0f);
  EXPECT_TRUE(active("/Canvas/Gauge/Icons/Fill0"));
}

// Armour is drawn when an enemy starts and never against balloons, so a change to or from
// balloons on the start screen loads the level again; a change between the throwing modes
// does not.
TEST_F(PlayerChoicesTest, EnemiesWearArmourExactlyOutsideBalloonModeAfterAChoice) {
  store().setInt("Level", 10);  // level 11, whose guards wear armour
  store().setInt("CurrentScene", 10);
  store().save();
  relaunch();
  seconds(2.5f);
  auto armoured = [this] {
    int pieces = 0, enemies = 0;
    for (EnemyController* enemy : engine().scene().findAll<EnemyController>()) {
      ++enemies;
      for (const Ref<Node>& piece : enemy->allArmor)
        if (piece && piece->activeSelf()) ++pieces;
    }
    EXPECT_GT(enemies, 0);
    return pieces;
  };
  ASSERT_GT(armoured(), 0);

  const int loads = engine().loadsDone();
  tap("DrawButton", 2.5f);
  EXPECT_EQ(engine().loadsDone(), loads);
  EXPECT_GT(armoured(), 0);

  tap("BalloonButton", 2.5f);
  EXPECT_EQ(engine().loadsDone(), loads + 1);
  EXPECT_TRUE(player().balloonControls);
  EXPECT_EQ(armoured(), 0);
  EXPECT_FALSE(SceneController::levelActive);

  tap("ThrowButton", 2.5f);
  EXPECT_EQ(engine().loadsDone(), loads + 2);
  EXPECT_TRUE(player().trajectoryControls);
  EXPECT_GT(armoured(), 0);
  tap("StartButton", 1.0f);
  EXPECT_TRUE(SceneController::levelActive);
}

// What a new player sees at the first stop of level 1 in each mode: that mode's hint alone, and
// the balloon gauge only when there are balloons to count.
TEST_F(PlayerChoicesTest, EachModeShowsItsOwnHintAndOnlyBalloonsShowTheGauge) {
  struct Case {
    const char* button;
    const char* hint;
    bool gauge;
    const char* finger;  // a drag for the strokes, a tap in place for balloons
  } cases[] = {{"ThrowButton", "Text", false, "DragFinger"},
               {"DrawButton", "TextDraw", false, "DragFinger"},
               {"BalloonButton", "TextBalloon", true, "TapFinger"}};
  for (const Case& c : cases) {
    relaunch();
    seconds(2.5f);
    tap(c.button, 2.5f);  // balloons load the level again
    tap("StartButton", 1.0f);
    EXPECT_EQ(active("/Canvas/Gauge"), c.gauge) << c.button;
    for (int frame = 0; frame < 600 && !player().stopped; ++frame)
      frames(1);
    ASSERT_TRUE(player().stopped) << c.button << ": at the first stop";
    seconds(0.6f);  // the hint's fade
    ASSERT_TRUE(active("/Canvas/Tutorial1")) << c.button;
    for (const char* text : {"Text", "TextDraw", "TextBalloon"})
      EXPECT_EQ(active(std::string("/Canvas/Tutorial1/Panel/") + text), text == std::string(c.hint))
          << c.button << " " << text;
    EXPECT_GT(node("Tutorial1")->getComponent<UIGroup>()->alpha, 0.99f) << c.button;
    EXPECT_EQ(active("/Canvas/Gauge"), c.gauge) << c.button;
    for (const char* finger : {"DragFinger", "TapFinger"})
      EXPECT_EQ(active(std::string("/Canvas/Tutorial1/") + finger), finger == std::string(c.finger))
          << c.button << " " << finger;
    // The finger fades as one drawing, its tip included.
    Node* finger = node("Tutorial1")->find(std::string(c.finger) + "/Finger");
    ASSERT_NE(finger, nullptr);
    const float alpha = finger->getComponent<UIImage>()->color.a;
    EXPECT_FLOAT_EQ(finger->find("Tip")->getComponent<UIImage>()->color.a, alpha) << c.button;
    const Vec3 at = finger->localPosition();
    seconds(0.3f);
    EXPECT_EQ(finger->localPosition() == at, c.finger == std::string("TapFinger")) << c.button;
  }
}

TEST_F(PlayerChoicesTest, AStoredModeThatIsNoModePlaysTheScenesOwn) {
  store().setInt("ControlMode", 7);
  store().save();
  relaunch();
  EXPECT_TRUE(player().trajectoryControls);
  EXPECT_EQ(store().getInt("ControlMode"), 7);  // kept as found; the next choice replaces it
}

TEST_F(PlayerChoicesTest, EscPausesTimeAndTheGameUntilResumed) {
  seconds(2.5f);
  tap("StartButton", 2.0f);
  ASSERT_TRUE(SceneController::levelActive);
  EXPECT_FALSE(audio().musicPaused());
  key(Key::Escape);
  EXPECT_TRUE(engine().paused);
  EXPECT_TRUE(active("/PauseCanvas/Pause"));
  EXPECT_TRUE(audio().musicPaused());
  EXPECT_FALSE(audio().effectsPaused()) << "the panel's own taps are heard";
  const double before = engine().time.unscaledTime;
  const Vec3 at = player().node().position();
  const float timer = sc().passedTime;
  seconds(1);
  EXPECT_EQ(engine().time.unscaledTime, before);
  EXPECT_EQ(player().node().position(), at);
  EXPECT_EQ(sc().passedTime, timer);

  key(Key::Escape);
  EXPECT_FALSE(engine().paused);
  EXPECT_FALSE(active("/PauseCanvas/Pause"));
  EXPECT_FALSE(audio().musicPaused());
  seconds(0.5f);
  EXPECT_GT(sc().passedTime, timer);
}

TEST_F(PlayerChoicesTest, LosingFocusShowsThePanelAndOnlyResumeEndsIt) {
  seconds(2.5f);
  engine().queueFocus(false);
  frames(2);
  EXPECT_TRUE(engine().paused);
  EXPECT_TRUE(active("/PauseCanvas/Pause"));
  engine().queueFocus(true);
  frames(2);
  EXPECT_TRUE(engine().paused);
  tap("ResumeButton");
  EXPECT_FALSE(engine().paused);
  EXPECT_FALSE(active("/PauseCanvas/Pause"));
}

TEST_F(PlayerChoicesTest, ThePanelSetsSoundQuitsAndChangesTheModeByRestartingTheLevel) {
  seconds(2.5f);
  tap("StartButton", 2.0f);
  tap("PauseButton");
  ASSERT_TRUE(engine().paused);
  EXPECT_TRUE(audio().musicPaused());
  tap("SoundButton");
  tap("VolumeDown");
  tap("VolumeDown");
  EXPECT_EQ(store().getInt("SoundMuted"), 1);
  EXPECT_EQ(store().getInt("SoundVolume"), 60);
  EXPECT_EQ(text("SoundButtonLabel"), "SOUND: OFF");
  EXPECT_EQ(text("VolumeText"), "60%");

  const int loads = engine().loadsDone();
  tap("PauseBalloon", 1.2f);
  EXPECT_FALSE(engine().paused);
  EXPECT_FALSE(audio().musicPaused());
  EXPECT_EQ(store().getInt("ControlMode"), 3);
  EXPECT_EQ(engine().loadsDone(), loads + 1);
  EXPECT_TRUE(player().balloonControls);
  EXPECT_FALSE(SceneController::levelActive);  // waiting for the start control again

  key(Key::Escape);
  tap("QuitButton");
  EXPECT_TRUE(engine().quitRequested);
}

TEST_F(PlayerChoicesTest, RatingOpensTheStorePageAndTheButtonStaysGone) {
  seconds(2.5f);
  ASSERT_TRUE(active("/AdManager/RateButton"));
  tap("RateButton");
  EXPECT_EQ(sdk_->browser().opened(), std::vector<std::string>{"https://arcblade.example/store"});
  EXPECT_EQ(store().getInt("RateBtn"), 1);
  EXPECT_FALSE(active("/AdManager/RateButton"));
  relaunch();
  EXPECT_FALSE(active("/AdManager/RateButton"));
}

TEST_F(PlayerChoicesTest, AnUpgradeThatCannotBeBoughtLooksDisabledAndSaysWhy) {
  seconds(2.5f);
  tap("BalloonButton", 2.5f);
  const auto* state = node("UpgradeButton")->getComponent<UpgradeAffordance>();
  EXPECT_EQ(text("UpgradeNote"), "NEED 10 MORE GOLD");
  EXPECT_EQ(colourOf("UpgradeButton"), state->disabledColor);
  SceneController::gold = 10;
  frames(1);
  EXPECT_EQ(text("UpgradeNote"), "");
  EXPECT_EQ(colourOf("UpgradeButton"), state->readyColor);
}

TEST(UpgradeAffordance, TheReasonNamesTheGoldMissing) {
  EXPECT_EQ(UpgradeAffordance::reason(3, 10, false), "NEED 7 MORE GOLD");
  EXPECT_EQ(UpgradeAffordance::reason(10, 10, false), "");
  EXPECT_EQ(UpgradeAffordance::reason(0, 9999999, true), "");
}

TEST_F(PlayerChoicesTest, F3ShowsAndHidesTheFrameTimeOverlay) {
  const auto* overlay = engine().scene().findFirst<FPSDisplay1>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->visible);
  key(Key::F3);
  EXPECT_TRUE(overlay->visible);
  key(Key::F3);
  EXPECT_FALSE(overlay->visible);
}

TEST(SlowMotionTint, DeepensAsTimeSlowsToTheAimingSpeed) {
  EXPECT_EQ(SlowMotionTint::strengthAt(1), 0);
  EXPECT_NEAR(SlowMotionTint::strengthAt(0.625f), 0.5f, 1e-6f);
  EXPECT_EQ(SlowMotionTint::strengthAt(0.25f), 1);
  EXPECT_EQ(SlowMotionTint::strengthAt(0.05f), 1);
}

}  // namespace
}  // namespace arc::test
