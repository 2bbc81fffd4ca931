// Tied balloons: growth, the lift that builds up, leaving the view or the playing height with
// the load, and the scene-wide cap with its live count.
#include "tests/player/BalloonFixture.h"

namespace arc::test {
namespace {

class BalloonControllerTest : public BalloonFixture {
 protected:
  void SetUp() override {
    BalloonFixture::SetUp();
    addCamera(Vec3(0, 1.5f, 0));
  }
};

TEST_F(BalloonControllerTest, GrowsToFullSizeInAQuarterSecondAndNeverPastIt) {
  Assembly a = addAssembly(Vec3(0, 5, 10), /*kinematic=*/true);
  frames(1);
  EXPECT_NEAR(a.balloon->localScale().x, 0.1f + 0.9f * 12 * kFrame, 1e-4);
  frames(14);
  EXPECT_GT(a.balloon->localScale().x, 0.95f);
  frames(60);
  EXPECT_NEAR(a.balloon->localScale().x, 1, 1e-4);
  EXPECT_LE(a.balloon->localScale().x, 1);
  EXPECT_EQ(a.balloon->localScale().x, a.balloon->localScale().z);
}

TEST_F(BalloonControllerTest, LiftBuildsUpFromNothingAndFollowsARaisedMaximum) {
  Assembly a = addAssembly(Vec3(0, 5, 10), /*kinematic=*/false);
  auto* body = a.balloon->getComponent<RigidBody>();
  frames(1);
  EXPECT_EQ(a.controller->maxForce, 300);
  EXPECT_EQ(a.controller->force, 0);
  EXPECT_EQ(a.controller->r.get(), body);
  EXPECT_EQ(a.controller->cam.get(), cameraNode);

  frames(30);
  // Eased over half a second: about 300 N at the end, about 118 m/s gained by a 1 kg body
  // (a lift at full strength from the start would have given 150 m/s).
  EXPECT_GT(a.controller->force, 290);
  EXPECT_LT(a.controller->force, 300);
  EXPECT_NEAR(body->velocity().y, 118, 6);
  EXPECT_GT(a.balloon->position().y, 5 + 20);
}

TEST_F(BalloonControllerTest, LiftFollowsAMaximumRaisedByTheEnemy) {
  Assembly a = addAssembly(Vec3(0, 5, 10), /*kinematic=*/true);  // held still: only the lift
  frames(60);
  // An enemy that lost both legs raises the lift of its balloons.
  a.controller->maxForce *= 1.33f;
  frames(60);
  EXPECT_NEAR(a.controller->force, 399, 1);
}

struct LeaveCase {
  const char* what;
  Vec3 at;
  bool marked;  // asked to leave by the cap first
  bool removed;
};

TEST_F(BalloonControllerTest, LeavesTheViewOrTheHeightBandWithItsLoad) {
  const LeaveCase cases[] = {
      {"in view", {0, 10, 20}, false, false},
      {"behind, near", {0, 10, -30}, false, false},
      {"behind, far", {0, 10, -60}, false, true},
      {"behind, far on a diagonal", {40, 10, -40}, false, true},
      {"above the sky", {0, 55, 20}, false, true},
      {"below the level", {0, -12, 20}, false, true},
      {"high but in the band", {0, 30, 20}, false, false},
      {"low but in the band", {0, -7, 20}, false, false},
      {"marked, in view", {0, 10, 20}, true, false},
      {"marked, behind", {0, 10, -30}, true, true},
      {"marked, high", {0, 30, 20}, true, true},
      {"marked, low", {0, -7, 20}, true, true},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    scene = &engine.resetScene();
    addCamera(Vec3(0, 1.5f, 0));
    RopeSpy::calls.clear();
    Assembly a = addAssembly(c.at, /*kinematic=*/true);
    frames(1);
    if (c.marked) a.controller->CallDestroy();
    Ref<Node> root = a.root, load = a.load;
    frames(12);  // more than one check period
    EXPECT_EQ(!root, c.removed);
    EXPECT_EQ(!load, c.removed);
    const std::vector<std::string> expected =
        c.removed ? std::vector<std::string>{"DestroyAttached", "DestroyMe"}
                  : std::vector<std::string>{};
    EXPECT_EQ(RopeSpy::calls, expected);
  }
}

TEST_F(BalloonControllerTest, CapMarksTheOldestWhichLeavesOnlyOnceOutOfTheTightBand) {
  addCap(2);
  std::vector<Assembly> balloons;
  for (int i = 0; i < 3; ++i)
    balloons.push_back(addAssembly(Vec3(float(i), 10, 20), /*kinematic=*/true));
  frames(1);
  BalloonNController* cap = scene->findFirst<BalloonNController>();
  EXPECT_EQ(BalloonNController::currentN, 3);
  ASSERT_EQ(cap->allBalloons.size(), 3u);
  EXPECT_EQ(cap->allBalloons.front().get(), balloons[0].balloon);
  EXPECT_TRUE(balloons[0].controller->needsDestruction);
  EXPECT_FALSE(balloons[1].controller->needsDestruction);

  // In view and inside the band, the marked balloon stays; a fourth marks the same one again.
  balloons.push_back(addAssembly(Vec3(3, 10, 20), /*kinematic=*/true));
  frames(30);
  EXPECT_EQ(BalloonNController::currentN, 4);
  EXPECT_TRUE(balloons[0].root);
  EXPECT_FALSE(balloons[1].controller->needsDestruction);

  // Above 25 m it goes, and the rope uncounts it.
  balloons[0].balloon->setPosition(Vec3(0, 26, 20));
  Ref<Node> oldest = balloons[0].root;
  frames(7);
  EXPECT_FALSE(oldest);
  EXPECT_EQ(BalloonNController::currentN, 3);
  ASSERT_EQ(cap->allBalloons.size(), 3u);
  EXPECT_EQ(cap->allBalloons.front().get(), balloons[1].balloon);
}

TEST_F(BalloonControllerTest, CallDestroyRemovesAtOnceWhenAlreadyOutOfTheTightBand) {
  Assembly a = addAssembly(Vec3(0, 10, -5), /*kinematic=*/true);  // behind the camera
  frames(1);
  Ref<Node> root = a.root;
  a.controller->CallDestroy();
  EXPECT_TRUE(a.controller->destroyed);
  EXPECT_EQ(RopeSpy::calls, (std::vector<std::string>{"DestroyAttached", "DestroyMe"}));
  frames(1);
  EXPECT_FALSE(root);
}

TEST_F(BalloonControllerTest, LiveCountSkipsTrapBalloonsAndCountsEveryRemovalRequest) {
  BalloonNController::currentN = 7;  // left over from the previous scene
  BalloonNController* cap = addCap(15);
  EXPECT_EQ(BalloonNController::currentN, 0);

  Assembly counted = addAssembly(Vec3(0, 10, 20), /*kinematic=*/true);
  Assembly trap = addAssembly(Vec3(2, 10, 20), /*kinematic=*/true, 300, /*partOfTrap=*/true);
  frames(1);
  EXPECT_EQ(BalloonNController::currentN, 1);
  EXPECT_EQ(counted.controller->BNC.get(), cap);
  EXPECT_FALSE(trap.controller->BNC);
  trap.controller->RemoveFromList();
  EXPECT_EQ(BalloonNController::currentN, 1);

  // A trap balloon still leaves under the same rules.
  trap.balloon->setPosition(Vec3(2, 60, 20));
  Ref<Node> trapRoot = trap.root;
  frames(7);
  EXPECT_FALSE(trapRoot);
  EXPECT_EQ(BalloonNController::currentN, 1);

  Node stranger("Stranger");
  cap->RemoveObj(&stranger);
  EXPECT_EQ(BalloonNController::currentN, 0);
  EXPECT_EQ(cap->allBalloons.size(), 1u);
}

TEST_F(BalloonControllerTest, WithoutACapBalloonsAreNotCounted) {
  Assembly a = addAssembly(Vec3(0, 10, 20), /*kinematic=*/true);
  frames(2);
  EXPECT_FALSE(a.controller->BNC);
  EXPECT_EQ(BalloonNController::currentN, 0);
  a.controller->RemoveFromList();
  EXPECT_EQ(BalloonNController::currentN, 0);
}

}  // namespace
}  // namespace arc::test
