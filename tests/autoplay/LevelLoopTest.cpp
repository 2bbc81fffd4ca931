// The autoplayer's way through the shipped game scene when the game stops: it never presses
// where a control takes the touch (the pause button), it resumes from the pause panel like a
// person, and an attempt in a game that stands still ends as stuck instead of running forever.
#include "app/autoplay/LevelLoop.h"

#include "game/flow/ModeChoice.h"
#include "game/flow/PauseMenu.h"
#include "game/player/ControlMode.h"
#include "platform/ui/UIRect.h"
#include "tests/flow/ShippedGameFixture.h"

namespace arc::test {
namespace {

class LevelLoopTest : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    settings.first = settings.last = 1;
  }
  // The loop answers the consent panel and taps start: run until level 1 is on.
  void startLevel(autoplay::LevelLoop& loop) {
    loop.prepareSave();
    launch();
    ASSERT_FALSE(SceneController::levelActive);
    engine().onInput = [&loop](Engine&) { loop.frame(); };
    for (int i = 0; i < 20 * 60 && !SceneController::levelActive; ++i)
      frames(1);
    ASSERT_TRUE(SceneController::levelActive);
  }
  autoplay::LoopSettings settings;
};

TEST_F(LevelLoopTest, ThePauseButtonIsNoPlayfield) {
  autoplay::LevelLoop loop(engine(), settings);
  startLevel(loop);
  autoplay::Eyes eyes;
  const autoplay::Sight& sight = eyes.look(engine());
  Vec2 pause;
  ASSERT_TRUE(eyes.controlShown(engine(), "PauseButton", pause));
  EXPECT_FALSE(sight.playable(pause));
  EXPECT_FALSE(sight.playable(pause - Vec2(0, 0.035f * sight.screenSize.y)));  // its lower edge
  EXPECT_TRUE(sight.playable(sight.screenSize * Vec2(0.5f, 0.6f)));
}

TEST_F(LevelLoopTest, ResumesFromThePausePanel) {
  autoplay::LevelLoop loop(engine(), settings);
  startLevel(loop);
  engine().scene().findFirst<PauseMenu>()->Open();
  ASSERT_TRUE(engine().paused);
  seconds(1.5f);
  EXPECT_FALSE(engine().paused);
  EXPECT_TRUE(loop.attempts().empty() || loop.attempts().back().result != "stuck");
}

TEST_F(LevelLoopTest, AnAttemptInAGameThatStandsStillEndsStuck) {
  autoplay::LevelLoop loop(engine(), settings);
  startLevel(loop);
  engine().paused = true;  // no panel to answer: the game's clocks stand
  const int started = engine().time.frameCount;
  for (int i = 0; i < 120 * 60 && loop.attempts().empty(); ++i)
    frames(1);
  ASSERT_EQ(loop.attempts().size(), 1u);
  EXPECT_EQ(loop.attempts()[0].result, "stuck");
  const double realSeconds = (engine().time.frameCount - started) / 60.0;
  EXPECT_NEAR(realSeconds, settings.stuck.realWithoutProgress, 1.0);
}

// A level won through the real flow: while the victory card is up, the eyes find its control
// and neither the pause button nor the rate button.
TEST_F(LevelLoopTest, TheVictoryCardIsTheOnlyControlAfterAWin) {
  autoplay::LevelLoop loop(engine(), settings);
  startLevel(loop);
  autoplay::Eyes eyes;
  Vec2 at;
  EXPECT_TRUE(eyes.controlShown(engine(), "PauseButton", at));
  int framesOnCard = 0, pauseSeen = 0, rateSeen = 0;
  engine().onInput = [&](Engine& e) {
    if (eyes.controlShown(e, "NextButton", at)) {
      ++framesOnCard;
      pauseSeen += eyes.controlShown(e, "PauseButton", at);
      rateSeen += eyes.controlShown(e, "RateButton", at);
    }
    loop.frame();
  };
  for (int i = 0; i < 120 * 60 && !loop.done(); ++i)
    frames(1);
  ASSERT_FALSE(loop.attempts().empty());
  ASSERT_EQ(loop.attempts().back().result, "win");
  EXPECT_GT(framesOnCard, 0);
  EXPECT_EQ(pauseSeen, 0);
  EXPECT_EQ(rateSeen, 0);
}

struct UpgradeCase {
  ControlMode mode;
  int gold;            // in the save
  int upgradesBought;  // prices 10, 25, 40, 55...: 100 gold buys three, 25 left
  int goldLeft;
};

TEST_F(LevelLoopTest, BuysUpgradesWhileTheGoldShownCoversThePrice) {
  const UpgradeCase cases[] = {
      {ControlMode::Balloon, 100, 3, 25},
      {ControlMode::Balloon, 9, 0, 9},
      // Only balloon mode offers the upgrade: the panel is hidden in the others.
      {ControlMode::Trajectory, 100, 0, 100},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(controlModeName(c.mode) + std::string(" with ") + std::to_string(c.gold));
    settings.mode = c.mode;
    autoplay::LevelLoop loop(engine(), settings);
    loop.prepareSave();
    store().setInt("Gold", c.gold);
    ModeChoice::storeMode(c.mode);
    launch();
    int tapsOnUpgrade = 0;
    engine().onInput = [&](Engine& e) {
      Node* button = e.scene().findByName("UpgradeButton");
      if (button && pressedThisFrame(e.input) &&
          button->getComponent<UIRect>()->screenRect().contains(e.input.mousePosition()))
        ++tapsOnUpgrade;
      loop.frame();
    };
    for (int i = 0; i < 20 * 60 && !SceneController::levelActive; ++i)
      frames(1);
    ASSERT_TRUE(SceneController::levelActive);
    EXPECT_EQ(tapsOnUpgrade, c.upgradesBought);
    EXPECT_EQ(store().getInt("UpgradeLevel"), c.upgradesBought);
    EXPECT_EQ(store().getInt("Gold"), c.goldLeft);
    engine().onInput = nullptr;
  }
}

}  // namespace
}  // namespace arc::test
