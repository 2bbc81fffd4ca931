// The real game scene: every designer reference is bound, and a scripted player taps start,
// loses, retries and wins, leaving exactly the expected store and analytics lines.
#include "platform/core/Reflect.h"
#include "tests/flow/ShippedGameFixture.h"

namespace arc::test {
namespace {

class GameSceneTest : public ShippedGameTest {
 protected:
  std::vector<std::string> analyticsText() {
    std::vector<std::string> out;
    for (auto& line : analyticsLines())
      out.push_back(line.dump());
    return out;
  }
};

TEST_F(GameSceneTest, EveryDesignerReferenceIsBound) {
  launch();
  for (const FieldInfo& f : listFields(sc())) {
    if (f.type->kind == FieldKind::Ref) {
      EXPECT_NE(f.type->getRef(f.value), nullptr) << f.name;
    } else if (f.type->kind == FieldKind::List && f.type->element->kind == FieldKind::Ref) {
      size_t n = f.type->size(f.value);
      EXPECT_GT(n, 0u) << f.name;
      for (size_t i = 0; i < n; ++i)
        EXPECT_NE(f.type->element->getRef(f.type->at(f.value, i)), nullptr) << f.name << i;
    }
  }
  EXPECT_EQ(sc().fills.size(), 12u);
  EXPECT_NE(sc().PC.get(), nullptr);
  EXPECT_EQ(sc().PC->maxBalloons, 5);
}

// Start-up reads only the template of the level being played; the others stay on disk.
TEST_F(GameSceneTest, OnlyTheChosenLevelTemplateIsRead) {
  Assets::instance().clearTemplates();
  launch();
  ASSERT_EQ(sc().allLevels.size(), 24u);
  EXPECT_TRUE(Assets::instance().hasTemplate(sc().allLevels[0]));
  for (size_t slot = 1; slot < sc().allLevels.size(); ++slot)
    EXPECT_FALSE(Assets::instance().hasTemplate(sc().allLevels[slot])) << sc().allLevels[slot];
  EXPECT_NE(node("Level01"), nullptr);
}

TEST_F(GameSceneTest, LossRetryAndWinLeaveExactlyTheExpectedRecord) {
  launch();
  seconds(2.5f);
  tap("StartButton", 0.8f);
  ASSERT_TRUE(SceneController::levelActive);

  SceneController::progress = 30;
  sc().EndLevelLoss();
  seconds(2.2f);
  EXPECT_TRUE(node("Loss")->activeSelf());
  const nlohmann::json afterLoss = {
      {"Level", 1}, {"UpgradeLevel", 0}, {"Gold", 0}, {"CurrentScene", 0}};
  nlohmann::json stored(store().ints());
  EXPECT_EQ(stored, afterLoss);

  int loads = engine().loadsDone();
  tap("RetryButton", 1.0f);
  EXPECT_EQ(engine().loadsDone(), loads + 1);
  EXPECT_EQ(SceneController::level, 1);
  seconds(1.5f);
  tap("StartButton", 0.8f);
  ASSERT_TRUE(SceneController::levelActive);
  SceneController::kills = 5;
  SceneController::progress = 100;
  sc().EndLevelVictory();

  const nlohmann::json afterWin = {{"Level", 2},        {"UpgradeLevel", 0}, {"Gold", 10},
                                   {"CurrentScene", 0}, {"prevLvl", 0},      {"prevLvl1", 0},
                                   {"prevLvl2", 0}};
  stored = store().ints();
  EXPECT_EQ(stored, afterWin);

  auto lines = analyticsText();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"({"event":"level_start","params":{"level":1}})");
  EXPECT_EQ(
      lines[1],
      R"({"event":"level_finish","params":{"level":1,"result":"lose","time":1,"progress":30}})");
  EXPECT_EQ(lines[2], R"({"event":"level_start","params":{"level":1}})");
  EXPECT_EQ(
      lines[3],
      R"({"event":"level_finish","params":{"level":1,"result":"win","time":1,"progress":100}})");

  // The stored record is read back from disk by the next launch.
  newEngine();
  engine().buildScenes = {"scenes/game.json"};
  launch();
  EXPECT_EQ(SceneController::level, 2);
  EXPECT_EQ(SceneController::gold, 10);
  EXPECT_EQ(text("CoinsText"), "10");
  EXPECT_EQ(text("LevelText"), "2");
}

// A mode change from the pause panel abandons the level in play: the attempt ends as a loss
// (its "level_finish" comes before the restart's "level_start"), and the save keeps its level
// and gold.
TEST_F(GameSceneTest, AModeChangeMidLevelReportsTheAbandonedAttemptAsALoss) {
  store().setInt("Level", 4);
  store().setInt("Gold", 7);
  ASSERT_TRUE(store().save());
  newEngine();
  engine().buildScenes = {"scenes/game.json"};
  engine().onInput = [this](Engine& e) { script.feed(e); };
  launch();
  seconds(2.5f);
  tap("StartButton", 2.5f);
  ASSERT_TRUE(SceneController::levelActive);
  tap("PauseButton");
  ASSERT_TRUE(engine().paused);
  const int time = sc().roundedTime, progress = SceneController::progress;
  EXPECT_GT(progress, 0);
  const int loads = engine().loadsDone();
  tap("PauseDraw", 1.0f);
  ASSERT_EQ(engine().loadsDone(), loads + 1);
  EXPECT_FALSE(SceneController::levelActive);
  EXPECT_TRUE(player().drawingControls);
  seconds(2.5f);
  tap("StartButton", 0.5f);
  ASSERT_TRUE(SceneController::levelActive);

  const nlohmann::json finish = {
      {"event", "level_finish"},
      {"params", {{"level", 4}, {"result", "lose"}, {"time", time}, {"progress", progress}}}};
  auto lines = analyticsLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].dump(), R"({"event":"level_start","params":{"level":4}})");
  EXPECT_EQ(nlohmann::json(lines[1]), finish);
  EXPECT_EQ(lines[2].dump(), R"({"event":"level_start","params":{"level":4}})");
  ASSERT_EQ(levelResults().size(), 1u);
  EXPECT_EQ(levelResults()[0].result, "lose");
  EXPECT_EQ(levelResults()[0].level, 4);
  EXPECT_EQ(store().getInt("Level"), 4);
  EXPECT_EQ(store().getInt("Gold"), 7);
  EXPECT_EQ(SceneController::level, 4);
}

// A stall (12 frames of half a second) is 6 s of real time on the level timer and the ad timer,
// while the gameplay step stays capped.
TEST_F(GameSceneTest, AStallCountsInFullOnTheLevelTimerAndTheAdTimer) {
  launch();
  seconds(2.5f);
  tap("StartButton", 0.5f);
  ASSERT_TRUE(SceneController::levelActive);
  const float timerBefore = sc().passedTime;
  const int adBefore = AdManagerLink::timeSinceLastAd;
  const double scaledBefore = engine().time.time;
  for (int i = 0; i < 12; ++i)
    engine().step(0.5f);
  ASSERT_TRUE(SceneController::levelActive);
  EXPECT_NEAR(sc().passedTime - timerBefore, 6.0f, 1e-3f);
  EXPECT_NEAR(AdManagerLink::timeSinceLastAd - adBefore, 6, 1);
  EXPECT_LE(engine().time.time - scaledBefore, 12 * engine().time.maximumDeltaTime + 1e-3);
}

// A record with a valid checksum but values the game never writes loads into the game's
// ranges, and a win on it pays and counts without overflowing.
TEST_F(GameSceneTest, ExtremeStoredValuesAreBroughtIntoTheGamesRanges) {
  for (const char* key : {"Level", "Gold", "UpgradeLevel", "prevLvl", "prevLvl1", "prevLvl2"})
    store().setInt(key, INT32_MAX);
  store().setInt("CurrentScene", INT32_MIN);
  ASSERT_TRUE(store().save());
  newEngine();
  engine().buildScenes = {"scenes/game.json"};
  engine().onInput = [this](Engine& e) { script.feed(e); };
  launch();
  EXPECT_EQ(SceneController::level, 1000000);
  EXPECT_EQ(SceneController::gold, 1000000000);
  EXPECT_EQ(sc().PC->maxBalloons, sc().maxShurikens);
  EXPECT_EQ(text("CostText"), "MAX");
  const int slot = sc().currentScene;
  EXPECT_TRUE(slot >= 0 && slot < int(sc().allLevels.size())) << slot;
  seconds(2.5f);
  tap("StartButton", 0.5f);
  ASSERT_TRUE(SceneController::levelActive);
  SceneController::kills = 100;
  sc().EndLevelVictory();
  EXPECT_EQ(SceneController::level, 1000001);
  EXPECT_EQ(SceneController::gold, 1000000000 + 99);
}

}  // namespace
}  // namespace arc::test
