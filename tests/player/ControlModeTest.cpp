// The control-mode switch on the shipped game scene: each mode turns on its own flag and the
// pieces it needs, and a touch in the level does what that mode does with it.
#include "game/player/ControlMode.h"

#include "game/player/BalloonNController.h"
#include "game/player/PlayerController.h"
#include "platform/render/LineRenderer.h"
#include "tests/flow/FlowFixture.h"

namespace arc::test {
namespace {

// The engine, scene and player are looked up anew on each use, since newEngine(), launch() and
// resetScene() can replace what an earlier reference pointed to.
class ControlModeTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Assets::instance().setRoot(ARC_ASSET_DIR);
    engine().buildScenes = {"scenes/game.json"};
    // The count is static and outlives any scene, so balloons counted by an earlier test would
    // carry over without this.
    BalloonNController::currentN = 0;
  }
  // Dereferences the search result unchecked, so call it only once a scene holding a player is
  // loaded.
  PlayerController& player() { return *engine().scene().findFirst<PlayerController>(); }
  void pointer(PointerEvent::Type type, Vec2 at) {
    engine().input.queue({type, 0, at});
    frames(1);
  }
};

TEST(ControlModeNames, RoundTripAndRejectOthers) {
  for (ControlMode mode : kControlModes)
    EXPECT_EQ(parseControlMode(controlModeName(mode)), mode);
  // An empty, a capitalised, a plural and a shortened word must each give nullopt, not a nearest
  // match.
  for (const char* bad : {"", "Trajectory", "balloons", "draw"})
    EXPECT_EQ(parseControlMode(bad), std::nullopt) << bad;
}

TEST_F(ControlModeTest, EachModeSetsItsFlagAndPiecesAndPlaysItsTouch) {
  for (ControlMode mode : kControlModes) {
    SCOPED_TRACE(controlModeName(mode));
    // A fresh engine per mode keeps one mode's flags and cap out of the next; its scene list must
    // then be set again.
    newEngine();
    engine().buildScenes = {"scenes/game.json"};
    launch();
    // The result is an error text, so empty means the switch succeeded.
    ASSERT_EQ(applyControlMode(engine().scene(), mode), "");
    PlayerController& pc = player();
    EXPECT_EQ(controlModeOf(pc), mode);
    // Adding the flags catches one left on beside the right one: two set would give 2.
    EXPECT_EQ(int(pc.trajectoryControls) + int(pc.drawingControls) + int(pc.balloonControls), 1);
    const bool balloon = mode == ControlMode::Balloon;
    EXPECT_EQ(engine().scene().findFirst<BalloonNController>() != nullptr, balloon);
    if (balloon) {
      EXPECT_NE(pc.balloon.get(), nullptr);
    }

    seconds(2.5f);
    sc().StartLevel();
    seconds(0.1f);
    const Vec2 at{540, 1100}, to{700, 1150};
    pointer(PointerEvent::Type::Press, at);
    pointer(PointerEvent::Type::Move, to);
    // Checked with the finger still down, because releasing hides the trail; the balloon is
    // already spent on the press.
    switch (mode) {
      case ControlMode::Trajectory:
        EXPECT_TRUE(pc.line->node().activeSelf());
        break;
      case ControlMode::Drawing:
        EXPECT_TRUE(pc.trail->activeSelf());
        break;
      case ControlMode::Balloon:
        EXPECT_EQ(pc.balloonsLeft, pc.maxBalloons - 1);
        EXPECT_NE(engine().scene().findByName("BalloonProjectile"), nullptr);
        break;
    }
    pointer(PointerEvent::Type::Release, to);
  }
}

TEST_F(ControlModeTest, ASecondSwitchLeavesOneCapAndOneFlag) {
  launch();
  ASSERT_EQ(applyControlMode(engine().scene(), ControlMode::Balloon), "");
  // Repeating the mode must succeed again and reuse the existing cap.
  ASSERT_EQ(applyControlMode(engine().scene(), ControlMode::Balloon), "");
  EXPECT_EQ(engine().scene().findAll<BalloonNController>().size(), 1u);
  ASSERT_EQ(applyControlMode(engine().scene(), ControlMode::Drawing), "");
  EXPECT_EQ(controlModeOf(player()), ControlMode::Drawing);
  EXPECT_FALSE(player().balloonControls);
}

TEST_F(ControlModeTest, ASceneWithoutAPlayerIsAnError) {
  engine().resetScene();
  // Matches only the component's name, so the rest of the message may change freely.
  EXPECT_NE(applyControlMode(engine().scene(), ControlMode::Drawing).find("PlayerController"),
            std::string::npos);
}

}  // namespace
}  // namespace arc::test
