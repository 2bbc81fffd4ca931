// Upgrades, fades, the balloon gauge, tutorial hints, the finger, confetti and the overlay.
#include "tests/flow/FlowFixture.h"

#include "game/flow/Confetti.h"
#include "game/flow/FPSDisplay1.h"
#include "game/flow/FingerMovement.h"
#include "game/player/PlayerController.h"
#include "platform/ui/UIImage.h"

namespace arc::test {
namespace {

// Exercises the on-screen controls and hints by calling the scene controller directly, without
// taps, and reading the result back from nodes, components and the store. A test seeds the store
// or the scene file first and then calls launch(), because the level, gold and upgrades come from
// the record at that point. After launch the static fields of SceneController can be changed in
// place, and frames() or seconds() lets the fades and movements run. The player is looked up in
// the engine's current scene on each call, so no reference is kept across newEngine() or launch();
// the scene must contain one, since the result is dereferenced unchecked.
PlayerController& player(Engine& e) {
  return *e.scene().findFirst<PlayerController>();
}

// Each price is 15 above the last, starting at 10: 10 + 15 * 6 = 100 for the seventh. The seven
// add up to 385, which leaves 15 of the 400 gold. The budget starts at 5 and gains one per
// upgrade, so it ends at 12.
TEST_F(FlowTest, UpgradesCostMoreEachTimeUntilMax) {
  store().setInt("Gold", 400);
  store().setInt("Level", 1);
  store().save();
  launch();
  const int prices[] = {10, 25, 40, 55, 70, 85, 100};
  int gold = 400;
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(sc().nextUpgradeCost, prices[i]);
    sc().Upgrade();
    gold -= prices[i];
    EXPECT_EQ(SceneController::gold, gold);
    EXPECT_EQ(SceneController::upgradeLevel, i + 1);
    EXPECT_EQ(text("CurrentText"), "Current: " + std::to_string(6 + i));
    EXPECT_EQ(text("CoinsText"), std::to_string(gold));
    // The balloons in hand grow together with the budget, so an upgrade bought before the level
    // starts counts for that level.
    EXPECT_EQ(player(engine()).balloonsLeft, 6 + i);
    EXPECT_EQ(store().getInt("UpgradeLevel"), i + 1);  // saved at once
    EXPECT_EQ(store().getInt("Gold"), gold);
  }
  EXPECT_EQ(gold, 15);
  EXPECT_EQ(text("CostText"), "MAX");
  // With no price left to show, the label is centred and moved, and the coin picture is disabled.
  EXPECT_EQ(node("CostText")->getComponent<UIText>()->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(node("CostText")->localPosition(), Vec3(0, -40, 0));
  EXPECT_FALSE(node("CoinImage")->getComponent<UIImage>()->enabled());
  sc().Upgrade();
  EXPECT_EQ(SceneController::upgradeLevel, 7);
  EXPECT_EQ(SceneController::gold, 15);

  // The next scene shows the maxed panel again from the record.
  newEngine();
  // Only the upgrade count is in the record; the budget is worked out again as 5 + 7 = 12.
  launch();
  EXPECT_EQ(text("CostText"), "MAX");
  EXPECT_EQ(player(engine()).maxBalloons, 12);
}

// The price check is inclusive: 9 gold buys nothing and changes nothing, while exactly 10 buys the
// first upgrade and leaves 0.
TEST_F(FlowTest, UpgradeNeedsTheWholePrice) {
  store().setInt("Gold", 9);
  store().save();
  launch();
  sc().Upgrade();
  EXPECT_EQ(SceneController::gold, 9);
  EXPECT_EQ(SceneController::upgradeLevel, 0);
  // Sets the running total directly; Upgrade() checks this static field and not the stored gold,
  // which is still 9.
  SceneController::gold = 10;
  sc().Upgrade();
  EXPECT_EQ(SceneController::gold, 0);
  EXPECT_EQ(sc().nextUpgradeCost, 25);
  EXPECT_EQ(player(engine()).balloonsLeft, 6);
}

// The limit applies to the whole budget and not to the number of upgrades bought: a start of 12 is
// already the maximum at upgrade level 0. With 1000 gold at hand, it can only be the limit that
// refuses the purchase.
TEST_F(FlowTest, StartingBudgetAtMaxShowsMaxFromTheStart) {
  addRootNodes(nlohmann::json::array());
  nlohmann::json doc;
  // The stream is a temporary, so the file is closed at the end of this statement and can be
  // opened for writing below.
  std::ifstream(engine().buildScenes[0]) >> doc;
  // The loop variable must be a reference, or the edit would change a copy and never reach the
  // document that is written out.
  for (auto& n : doc["nodes"])
    if (n["name"] == "Game") n["components"][0]["startingShurikens"] = 12;
  // This temporary stream is flushed and closed at the semicolon, so the whole scene is on disk
  // before launch() loads it.
  std::ofstream(engine().buildScenes[0]) << doc.dump();
  store().setInt("Gold", 1000);
  store().save();
  launch();
  EXPECT_EQ(text("CostText"), "MAX");
  sc().Upgrade();
  EXPECT_EQ(SceneController::upgradeLevel, 0);
  EXPECT_EQ(SceneController::gold, 1000);
}

// The row moves 66.6 to the right for each balloon in the budget: 5 gives x = -540.35 and 6 gives
// x = -473.75. An upgrade moves it at once, with no frame in between.
TEST_F(FlowTest, GaugeRowSlidesWithTheBudget) {
  launch();
  EXPECT_NEAR(node("Gauge")->localPosition().x, -873.35f + 5 * 66.6f, 1e-3f);
  EXPECT_FLOAT_EQ(node("Gauge")->localPosition().y, 800);
  SceneController::gold = 10;
  sc().Upgrade();
  EXPECT_NEAR(node("Gauge")->localPosition().x, -873.35f + 6 * 66.6f, 1e-3f);
}

TEST_F(FlowTest, FadeTurnsBackFromItsCurrentAlpha) {
  launch();
  UIGroup* g = &group("StartButton");
  sc().AddToFadeOut(g);
  frames(3);
  float midway = g->alpha;
  EXPECT_LT(midway, 1);
  EXPECT_GT(midway, 0.01f);
  sc().AddToFadeIn(g);
  // Changing direction must not jump: the alpha stays where the fade-out left it, and the next
  // frame raises it from there. Input is accepted again straight away, before the group is fully
  // visible.
  EXPECT_FLOAT_EQ(g->alpha, midway);
  EXPECT_TRUE(g->interactable);
  frames(1);
  EXPECT_GT(g->alpha, midway);
  seconds(1);
  EXPECT_TRUE(node("StartButton")->activeSelf());
  EXPECT_GE(g->alpha, 0.99f);
  EXPECT_TRUE(sc().objsInFadeIn.empty());
  // Other groups may still be fading out, so it is enough that this one is no longer in the list;
  // being in both lists would pull its alpha two ways.
  EXPECT_TRUE(sc().objsInFadeOut.empty() ||
              std::none_of(sc().objsInFadeOut.begin(), sc().objsInFadeOut.end(),
                           [g](const Ref<UIGroup>& r) { return r == g; }));
}

// Each frame moves the alpha by a share of the distance left, min(8 * frame time, 1). The cap on
// the share keeps a long frame from overshooting the target.
TEST_F(FlowTest, FadesEaseAtEightPerRealSecond) {
  launch();
  UIGroup* g = &group("Tut1");
  sc().AddToFadeIn(g);
  EXPECT_TRUE(node("Tut1")->activeSelf());
  engine().time.timeScale = 0;  // fades count real time
  frames(1, 0.05f);
  EXPECT_NEAR(g->alpha, 0.4f, 1e-5f);  // 0 + (1 - 0) * 8 * 0.05
  frames(1, 0.5f);                     // frame time is capped at 1/3 s: factor min(8/3, 1)
  EXPECT_FLOAT_EQ(g->alpha, 1);
  frames(1);
  EXPECT_TRUE(sc().objsInFadeIn.empty());

  // An opaque group added again leaves the list next frame with its alpha unchanged.
  g->alpha = 0.995f;
  sc().AddToFadeIn(g);
  frames(1);
  // From 0.99 up a group counts as opaque, so 0.995 is neither eased further nor snapped to 1.
  EXPECT_FLOAT_EQ(g->alpha, 0.995f);
  EXPECT_TRUE(sc().objsInFadeIn.empty());

  // Fading out ends by switching the group's node off.
  sc().AddToFadeOut(g);
  EXPECT_FALSE(g->interactable);
  frames(60);
  // Taking a share of what is left never reaches zero exactly in small steps, so the fade-out ends
  // at a threshold of 0.01 instead.
  EXPECT_LE(g->alpha, 0.01f);
  EXPECT_FALSE(node("Tut1")->activeSelf());
}

// Icon i is shown when i >= max - current, so icons are spent from Fill0 upwards. With 3 of 5
// left, 5 - 3 = 2 hides Fill0 and Fill1. With 0 of 5 left, Fill5 still shows, because its index
// lies outside the five that can be spent.
TEST_F(FlowTest, SetBalloonFillShowsTheSpentIconsAsFaded) {
  launch();
  struct Case {
    int current, max;
    std::vector<bool> shown;  // Fill0..Fill5
  };
  const Case cases[] = {{5, 5, {true, true, true, true, true, true}},
                        {0, 5, {false, false, false, false, false, true}},
                        {3, 5, {false, false, true, true, true, true}},
                        {6, 6, {true, true, true, true, true, true}}};
  for (const Case& c : cases) {
    sc().SetBalloonFill(c.current, c.max);
    // A spent icon's node is switched off only when its fade ends, so the fades must finish before
    // activeSelf() tells anything.
    seconds(1);
    for (size_t i = 0; i < c.shown.size(); ++i) {
      Node* icon = node("Fill" + std::to_string(i));
      EXPECT_EQ(icon->activeSelf(), c.shown[i]) << c.current << "/" << c.max << " icon " << i;
      if (c.shown[i]) {
        EXPECT_GE(icon->getComponent<UIGroup>()->alpha, 0.99f);
      }
    }
  }
}

TEST_F(FlowTest, TutorialHintByLevel) {
  launch();
  // Indexed by level, with entry 0 unused. The hint numbers do not follow the levels: level 2
  // shows Tut4 and level 5 shows Tut2. Levels 6 and 7 have no hint.
  const char* hintOf[] = {nullptr, "Tut1", "Tut4", "Tut3", "Tut5", "Tut2", nullptr, nullptr};
  for (int lvl = 1; lvl <= 7; ++lvl) {
    SceneController::level = lvl;
    sc().ShowTut();
    for (const char* name : {"Tut1", "Tut2", "Tut3", "Tut4", "Tut5"}) {
      // The null test has to come first, as building a std::string from a null pointer is
      // undefined.
      bool expected = hintOf[lvl] && std::string(hintOf[lvl]) == name;
      EXPECT_EQ(node(name)->activeSelf(), expected) << "level " << lvl << " " << name;
    }
    sc().HideTut();
    // The hint must be fully gone before the next level's turn, or its node would still be active
    // and fail that level's check.
    seconds(1);
    for (const char* name : {"Tut1", "Tut2", "Tut3", "Tut4", "Tut5"})
      EXPECT_FALSE(node(name)->activeSelf()) << "level " << lvl << " " << name;
  }
}

TEST_F(FlowTest, ConfettiSpreadsOnScreensWiderThanSixteenByNine) {
  struct Case {
    int width, height;
    float x;
  };
  // The offset is 2 as long as height / width is at least 16:9. On a squarer screen it grows by
  // the ratio of the two aspects: 1536 x 2048 has 1.3333, which gives 2 * 1.7778 / 1.3333 = 2.667.
  // The left side mirrors the right.
  const Case cases[] = {
      {1080, 1920, 2}, {1080, 2340, 2}, {1536, 2048, 2 * 1.7777778f / 1.3333334f}};
  for (const Case& c : cases) {
    launch();
    // The size is set after the scene has loaded, so the offsets have to be worked out when
    // Launch() is called.
    engine().screenWidth = c.width;
    engine().screenHeight = c.height;
    engine().scene().findFirst<Confetti>()->Launch();
    EXPECT_NEAR(node("ConfettiRight")->localPosition().x, c.x, 1e-4f) << c.width;
    EXPECT_NEAR(node("ConfettiLeft")->localPosition().x, -c.x, 1e-4f) << c.width;
    EXPECT_FLOAT_EQ(node("ConfettiLeft")->localPosition().y, 1);
    EXPECT_TRUE(node("ConfettiRight")->activeSelf());
    EXPECT_TRUE(node("ConfettiLeft")->activeSelf());
  }
}

TEST_F(FlowTest, FingerStrokesOnlyOnLevelsOneAndFive) {
  addRootNodes(
      nlohmann::json::array({{{"name", "Finger"},
                              {"position", {100, 0, 0}},
                              {"components",
                               {{{"type", "UIRect"}},
                                {{"type", "UIImage"}, {"color", {1, 1, 1, 0}}},
                                {{"type", "FingerMovement"}, {"targetPos", {300, 200, 0}}}}}}}));
  for (int lvl : {2, 3, 6}) {
    store().setInt("Level", lvl);
    store().save();
    launch();
    frames(1);
    EXPECT_FALSE(node("Finger")->activeSelf()) << lvl;
  }
  store().setInt("Level", 1);
  store().save();
  launch();
  player(engine()).hasTargetToLookAt = true;
  frames(1);  // first frame: the stroke's first step runs at once, with the frame's time
  auto* finger = engine().scene().findFirst<FingerMovement>();
  ASSERT_NE(finger, nullptr);
  EXPECT_EQ(finger->startPos, Vec3(100, 0, 0));
  seconds(0.5f);
  float k = finger->strokeParameter();
  // The stroke advances by 0.75 per second: 0.375 after half a second, plus the share of the first
  // frame.
  EXPECT_NEAR(k, 0.75f * (0.5f + FlowTest::kFrame), 0.02f);
  // The position is a straight blend by the finger's own parameter: at 0.375, x would be 100 +
  // 0.375 * 200 = 175.
  Vec3 expected = lerp(Vec3(100, 0, 0), Vec3(300, 200, 0), k);
  EXPECT_NEAR(node("Finger")->localPosition().x, expected.x, 1e-3f);
  auto* image = node("Finger")->getComponent<UIImage>();
  EXPECT_GT(image->color.a, 0.9f);  // faded in over the first fifth, untouched in the middle
  // A whole stroke takes 1 / 0.75 = 1.33 s and a little over 1.4 s have now passed, so the new
  // stroke is near 0.05, still inside its fade-in.
  seconds(0.9f);                    // past the end of the stroke: a new one began at the start
  EXPECT_LT(finger->strokeParameter(), 0.2f);
  EXPECT_LT(image->color.a, 1);
}

TEST_F(FlowTest, FrameTimeOverlaySmoothsRealFrameTime) {
  addRootNodes(
      nlohmann::json::array({{{"name", "Overlay"}, {"components", {{{"type", "FPSDisplay1"}}}}}}));
  launch();
  auto* overlay = engine().scene().findFirst<FPSDisplay1>();
  ASSERT_NE(overlay, nullptr);
  engine().time.timeScale = 0;
  frames(1, 0.02f);
  // Each frame moves the average a tenth of the way to the real frame time: from 0, 0.1 * 0.02 =
  // 0.002. After 200 more frames it has settled at 20 ms, which is 1 / 0.02 = 50 fps. The time
  // scale of 0 shows that scaled time plays no part.
  EXPECT_NEAR(overlay->deltaTime, 0.002f, 1e-6f);
  frames(200, 0.02f);
  EXPECT_EQ(overlay->text(), "20.0 ms (50 fps)");
  // The phase line follows the engine's profile: every phase named, the update phase (which
  // runs the overlay itself) above zero.
  const std::string phases = overlay->phasesText();
  for (size_t i = 0; i < kFramePhaseCount; ++i)
    EXPECT_NE(phases.find(phaseName(FramePhase(i))), std::string::npos) << phases;
  EXPECT_GT(overlay->phaseMs(FramePhase::Update), 0.0);
  EXPECT_EQ(overlay->phaseMs(FramePhase::Render), 0.0);  // headless frames draw nothing
}

}  // namespace
}  // namespace arc::test
