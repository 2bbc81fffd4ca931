// One level attempt from scene load to reload: first launch, start, victory, loss and retry,
// with what the store and the analytics file hold after each.
#include "tests/flow/FlowFixture.h"

#include "game/player/PlayerController.h"
#include "platform/render/RenderSettings.h"

namespace arc::test {
namespace {

using ojson = nlohmann::ordered_json;

// With an empty store the controller writes a new record first and fills the screen from it: level
// 1 plays slot 0, the first upgrade costs 10 and the balloon budget is 5. If the level were cloned
// before the record existed, there would be no level number to choose the slot by.
TEST_F(FlowTest, FirstLaunchStartsANewGameBeforeTheLevelIsCloned) {
  launch();
  // All of this happened inside the controller's creation hook, before any frame.
  EXPECT_EQ(SceneController::level, 1);
  EXPECT_FALSE(SceneController::levelActive);
  EXPECT_EQ(store().getInt("Level"), 1);
  // The key is checked separately because a value of 0 alone would not show that it was really
  // written.
  EXPECT_TRUE(store().hasKey("CurrentScene"));
  EXPECT_EQ(store().getInt("CurrentScene"), 0);
  EXPECT_EQ(clonedSlot(), 0);
  EXPECT_EQ(text("LevelText"), "1");
  EXPECT_EQ(text("CoinsText"), "0");
  EXPECT_EQ(text("CostText"), "10");
  EXPECT_EQ(text("CurrentText"), "Current: 5");
  EXPECT_FLOAT_EQ(group("Blackout").alpha, 1);
  EXPECT_EQ(engine().time.targetFrameRate, 60);
  EXPECT_FLOAT_EQ(engine().time.fixedDeltaTime, 0.016666668f);
  // Loading a scene is not an attempt; the first event is written when StartLevel() is called.
  EXPECT_TRUE(analyticsLines().empty());
}

TEST_F(FlowTest, CoverStaysForThreeFramesAndOneSecondThenFadesAway) {
  launch();
  // One second of frames is still short of the full wait, because the three frames come on top of
  // it.
  seconds(1.0f);  // 3 frames + 1 s have not passed yet
  EXPECT_FLOAT_EQ(group("Blackout").alpha, 1);
  // Four more frames use up the three extra ones and run at least the first step of the fade. The
  // cover stops taking input as soon as the fade begins, and its node goes off when it ends.
  frames(4);
  EXPECT_LT(group("Blackout").alpha, 1);
  EXPECT_FALSE(group("Blackout").interactable);
  seconds(1.0f);
  EXPECT_FALSE(node("Blackout")->activeSelf());
}

TEST_F(FlowTest, StartControlStartsTheLevelOnce) {
  launch();
  seconds(1.5f);
  sc().StartLevel();
  // The second call must be harmless, as a control can be pressed again while it fades out: one
  // event is written and the level stays active.
  sc().StartLevel();
  EXPECT_TRUE(SceneController::levelActive);
  EXPECT_FALSE(group("StartButton").interactable);
  EXPECT_FALSE(group("Coins").interactable);
  auto lines = analyticsLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], ojson::parse(R"({"event":"level_start","params":{"level":1}})"));
  EXPECT_NE(log::lastLine().find("Start event"), std::string::npos);
  seconds(1);
  EXPECT_FALSE(node("StartButton")->activeSelf());
  EXPECT_FLOAT_EQ(group("Gauge").alpha, 0) << "a thrower has no balloons to count";
}

// The timer adds unscaled time: one real second at a time scale of 0.25 still counts as 1 and not
// 0.25.
TEST_F(FlowTest, TimerCountsRealTimeAndRoundsHalvesToEven) {
  launch();
  sc().StartLevel();
  engine().time.timeScale = 0.25f;  // slow motion does not stretch the timer
  seconds(1);
  EXPECT_NEAR(sc().passedTime, 1.0f, 1e-3f);
  struct Case {
    float passed;
    int rounded;
  };
  // Halves go to the even neighbour, so 2.5 gives 2 and 0.5 gives 0, where rounding halves up
  // would give 3 and 1. 3.5 gives 4 under either rule.
  for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{4.49f, 4}, Case{0.5f, 0}}) {
    sc().passedTime = c.passed;
    // A step of zero length runs a frame without adding time, so the value being rounded stays
    // exactly on the half.
    engine().step(0);
    EXPECT_EQ(sc().roundedTime, c.rounded) << c.passed;
  }
}

TEST_F(FlowTest, VictoryPaysTwoGoldPerKillUpToNinetyNine) {
  struct Case {
    int kills;
    int reward;
  };
  // The reward is min(2 * kills, 99). 49 kills pay 98, the last value below the cap; 50 would pay
  // 100 and are cut to 99.
  for (Case c : {Case{0, 0}, Case{7, 14}, Case{49, 98}, Case{50, 99}, Case{80, 99}}) {
    // Gold, level and kills are static and outlive a scene, so each case has to start by clearing
    // them.
    resetFlowStatics();
    launch();
    sc().StartLevel();
    SceneController::kills = c.kills;
    sc().EndLevelVictory();
    EXPECT_EQ(text("RewardText"), "+" + std::to_string(c.reward)) << c.kills;
    EXPECT_EQ(text("KillsText"), "KILLS: " + std::to_string(c.kills));
    EXPECT_EQ(SceneController::gold, c.reward);
    EXPECT_EQ(store().getInt("Gold"), c.reward);
    // The gold just paid is in the record too. Unless it is deleted and the deletion saved, the
    // next case would load it and its total would no longer equal a single reward.
    store().deleteAll();
    store().save();
  }
}

TEST_F(FlowTest, WinSavesTheNextLevelAndReportsTheFinish) {
  launch();
  seconds(1.5f);
  sc().StartLevel();
  seconds(2.5f);
  SceneController::kills = 3;
  SceneController::progress = 100;
  sc().EndLevelVictory();
  sc().EndLevelLoss();  // the second end event is ignored
  EXPECT_EQ(text("TimeText"), "TIME: 2s");
  // The level number rises as soon as the win is recorded, yet the finish event still names level
  // 1, the one that was played. Three kills pay 6 gold.
  EXPECT_EQ(SceneController::level, 2);
  EXPECT_EQ(store().getInt("Level"), 2);
  EXPECT_EQ(store().getInt("Gold"), 6);
  EXPECT_EQ(store().getInt("CurrentScene"), 0);
  // An in-order win remembers the slot played, level 1 - 1 = 0.
  EXPECT_EQ(store().getInt("prevLvl"), 0);
  auto lines = analyticsLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[1].dump(),
      R"({"event":"level_finish","params":{"level":1,"result":"win","time":2,"progress":100}})");
  ASSERT_EQ(levelResults().size(), 1u);
  EXPECT_EQ(levelResults()[0].result, "win");

  // Confetti at once; the victory screen only after 2 s.
  EXPECT_TRUE(node("ConfettiRight")->activeSelf());
  // The two waits bracket the delay: nothing at 1.9 s, the screen at 2.1 s.
  seconds(1.9f);
  EXPECT_FALSE(node("Victory")->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(node("Victory")->activeSelf());
  EXPECT_TRUE(group("Victory").interactable);

  // The next-level control reloads the scene after the cover fades in: level 2 plays slot 1.
  int loads = engine().loadsDone();
  sc().RestartScene();
  // The load waits for the cover to fade in: it has not happened after 0.7 s and has by 0.8 s.
  seconds(0.7f);
  EXPECT_EQ(engine().loadsDone(), loads);
  seconds(0.1f);
  EXPECT_EQ(engine().loadsDone(), loads + 1);
  EXPECT_EQ(clonedSlot(), 1);
  EXPECT_EQ(text("LevelText"), "2");
  EXPECT_EQ(text("CoinsText"), "6");
}

TEST_F(FlowTest, LossThenRetryReplaysTheSameLevel) {
  launch();
  sc().StartLevel();
  SceneController::kills = 2;
  SceneController::progress = 40;
  seconds(1);
  sc().EndLevelLoss();
  sc().EndLevelVictory();  // ignored
  EXPECT_EQ(SceneController::level, 1);
  EXPECT_EQ(SceneController::gold, 0);
  // The remembered slots are written only on a win, so a missing key shows that the loss left the
  // rotation alone.
  EXPECT_FALSE(store().hasKey("prevLvl"));
  seconds(1.9f);
  EXPECT_FALSE(node("Loss")->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(node("Loss")->activeSelf());

  sc().RestartScene();
  seconds(1);
  // The level number has not moved, so the same slot is cloned again. Kills, progress and the
  // timer must go back to zero on reload, or the retry would report the lost attempt's figures.
  EXPECT_EQ(clonedSlot(), 0);
  EXPECT_EQ(SceneController::kills, 0);
  EXPECT_EQ(SceneController::progress, 0);
  EXPECT_EQ(sc().passedTime, 0);
  sc().StartLevel();
  SceneController::kills = 1;
  sc().EndLevelVictory();

  auto lines = analyticsLines();
  // The order is start, loss, start, win: each attempt writes its own pair, and both pairs carry
  // level 1.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1]["params"]["result"], "lose");
  EXPECT_EQ(lines[1]["params"]["level"], 1);
  EXPECT_EQ(lines[1]["params"]["progress"], 40);
  EXPECT_EQ(lines[1]["params"]["time"], 1);
  EXPECT_EQ(lines[3]["params"]["result"], "win");
  EXPECT_EQ(lines[3]["params"]["level"], 1);
  EXPECT_EQ(store().getInt("Level"), 2);
}

TEST_F(FlowTest, RandomPhaseDrawsAFreshSlotAndKeepsItUntilWon) {
  store().setInt("Level", 9);  // past the eight templates
  store().setInt("prevLvl", 7);
  store().setInt("prevLvl1", 6);
  // The third remembered slot is 3 and not 0, since 0 would also reject 0 + 5 = 5, the one slot
  // this test leaves free.
  store().setInt("prevLvl2", 3);
  store().save();
  launch();
  // 5 is the only slot in [5, 8) that is neither remembered nor a remembered slot plus 5.
  EXPECT_EQ(sc().currentScene, 5);
  EXPECT_EQ(store().getInt("CurrentScene"), 5);
  EXPECT_EQ(clonedSlot(), 5);

  // A relaunch mid-level replays the drawn slot without drawing again.
  newEngine();
  launch();
  EXPECT_EQ(clonedSlot(), 5);

  sc().StartLevel();
  sc().EndLevelVictory();
  // The win pushes the played slot to the front and drops the oldest: 7, 6, 3 becomes 5, 7, 6.
  EXPECT_EQ(store().getInt("prevLvl"), 5);
  EXPECT_EQ(store().getInt("prevLvl1"), 7);
  EXPECT_EQ(store().getInt("prevLvl2"), 6);
  // Random slots start at 5, so 0 cannot be mistaken for a drawn one, and the next load draws
  // afresh instead of replaying the slot just won.
  EXPECT_EQ(store().getInt("CurrentScene"), 0);
  EXPECT_EQ(store().getInt("Level"), 10);
  ASSERT_EQ(levelResults().size(), 1u);
  // The result holds the slot that was played, even though the stored one has already been
  // cleared.
  EXPECT_EQ(levelResults()[0].slot, 5);
}

TEST_F(FlowTest, SavedSlotPastTheTemplatesIsDrawnAgain) {
  // Valid slots are 0 to 7 for eight templates: 8 is the first one past the end, 50 is far past it
  // and -3 is below the start.
  for (int stored : {8, 50, -3}) {
    SCOPED_TRACE(stored);
    resetFlowStatics();
    store().setInt("Level", 9);  // past the eight templates
    store().setInt("CurrentScene", stored);
    store().save();
    launch();
    EXPECT_GE(sc().currentScene, 5);
    EXPECT_LT(sc().currentScene, 8);
    // The new slot replaces the bad value in the store, so a relaunch would replay this slot
    // instead of drawing once more.
    EXPECT_EQ(store().getInt("CurrentScene"), sc().currentScene);
    EXPECT_EQ(clonedSlot(), sc().currentScene);  // a level to play, not an empty scene
    EXPECT_NE(log::lastLine().find("\"CurrentScene\" = " + std::to_string(stored)),
              std::string::npos);
  }
}

// While the templates are played in turn, the slot is the level minus one. Winning level 3 pushes
// 2 to the front, so 1, 0 becomes 2, 1, 0.
TEST_F(FlowTest, InOrderWinRemembersLevelMinusOne) {
  store().setInt("Level", 3);
  store().setInt("prevLvl", 1);
  store().setInt("prevLvl1", 0);
  store().save();
  launch();
  EXPECT_EQ(clonedSlot(), 2);
  sc().StartLevel();
  sc().EndLevelVictory();
  EXPECT_EQ(store().getInt("prevLvl"), 2);
  EXPECT_EQ(store().getInt("prevLvl1"), 1);
  EXPECT_EQ(store().getInt("prevLvl2"), 0);
}

TEST_F(FlowTest, InterstitialOnlyWhenMoreThanSixtySecondsPassed) {
  addRootNodes(nlohmann::json::array({{{"name", "Ads"}, {"components", {{{"type", "FakeAds"}}}}}}));
  // The limit is strict: exactly 60 seconds shows no ad and 61 does.
  for (int counted : {60, 61}) {
    resetFlowStatics();
    launch();
    auto* ads = engine().scene().findFirst<FakeAds>();
    ASSERT_NE(ads, nullptr);
    sc().StartLevel();
    // Set right before the win, because the counter keeps running during play and would drift off
    // the boundary.
    AdManagerLink::timeSinceLastAd = counted;
    sc().EndLevelVictory();
    // The ad is due one second after the win, between the checks at 0.9 s and 1.1 s. The victory
    // screen follows by 2.1 s whether or not an ad was shown.
    seconds(0.9f);
    EXPECT_EQ(ads->interstitialsShown, 0);
    seconds(0.2f);
    EXPECT_EQ(ads->interstitialsShown, counted > 60 ? 1 : 0) << counted;
    seconds(1);
    EXPECT_TRUE(node("Victory")->activeSelf());
  }
}

TEST_F(FlowTest, SkyIsTurnedAnewOnEveryLoad) {
  std::vector<float> angles;
  for (int i = 0; i < 4; ++i) {
    launch();
    float a = RenderSettings::skybox().getFloat("_Rotation");
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
    // The angle is a whole number of degrees from 0 to 359.
    EXPECT_EQ(a, std::floor(a));
    angles.push_back(a);
  }
  // A random draw may repeat, so equal neighbours are allowed and only four identical angles fail.
  EXPECT_FALSE(angles[0] == angles[1] && angles[1] == angles[2] && angles[2] == angles[3]);
}

TEST_F(FlowTest, HiddenAppStopsTime) {
  launch();
  frames(30);  // the social SDK finishes initialising
  engine().setFocus(false);
  // The time scale changes inside setFocus() itself, so no frame has to run before it is checked.
  EXPECT_EQ(engine().time.timeScale, 0);
  engine().setFocus(true);
  EXPECT_EQ(engine().time.timeScale, 1);
}

}  // namespace
}  // namespace arc::test
