// The player's balloon mode: a tap spends one balloon and launches a projectile toward the
// tapped point; the budget refills over real time and the HUD gauge follows every change.
#include "game/flow/SceneController.h"
#include "tests/player/BalloonFixture.h"

namespace arc::test {
namespace {

constexpr Vec3 kPlayerAt{0, 1.5f, 0};
const Vec2 kTapAt{700, 1150};  // off centre, so that the aim direction tells the points apart

// A UI control that takes every press, as the UI system marks it after the input phase.
struct ControlUnderPointer : SceneSystem {
  explicit ControlUnderPointer(Scene&) {}
  void afterInput() override { engine().input.pointerOverUi = true; }
};

class BalloonModeTest : public BalloonFixture {
 protected:
  std::unique_ptr<Node> projectile;
  SceneController* SC = nullptr;
  std::vector<UIGroup*> fills;

  void SetUp() override {
    BalloonFixture::SetUp();
    projectile = std::make_unique<Node>("Projectile");
    projectile->addComponent<AttacherSpy>()->vel = Vec3(9);  // shows whether the launch wrote it
    buildScene();
  }

  void buildScene() {
    scene = &engine.resetScene();
    fills.clear();
    addCamera(Vec3(0, 3, -4), Vec3(0, 1.5f, 10));
    // The controller's node stays inactive: only its gauge is wanted, not the level flow.
    Node* game = scene->createNode("Game");
    game->setActive(false);
    SC = game->addComponent<SceneController>();
    for (int i = 0; i < 5; ++i) {
      fills.push_back(scene->createNode("Fill", game)->addComponent<UIGroup>());
      SC->fills.emplace_back(fills.back());
    }
    Node* p = scene->createNode("Player");
    p->setPosition(kPlayerAt);
    player = p->addComponent<PlayerController>();
    player->trajectoryControls = false;
    player->balloonControls = true;
    player->balloon = projectile.get();
    player->SC = SC;
    player->maxBalloons = player->balloonsLeft = 5;
  }

  Node* addSphere(int layer, Vec3 at, float radius, bool trigger = false) {
    Node* n = scene->createNode("Body");
    n->setLayer(layer);
    n->setPosition(at);
    auto* s = n->addComponent<SphereCollider>();
    s->radius = radius;
    s->setTrigger(trigger);
    return n;
  }

  Ray tapRay() const { return cameraNode->getComponent<Camera>()->screenPointToRay(kTapAt); }

  void tap() {
    engine.input.queue({PointerEvent::Type::Press, 0, kTapAt});
    frames(1);
    engine.input.queue({PointerEvent::Type::Release, 0, kTapAt});
    frames(1);
  }

  std::vector<AttacherSpy*> launched() const { return scene->findAll<AttacherSpy>(); }
  // Fills shown empty by the gauge: SetBalloonFill fades out one per missing balloon.
  int emptyFills() const {
    int n = 0;
    for (UIGroup* f : fills)
      n += f->interactable ? 0 : 1;
    return n;
  }
};

struct TapCase {
  const char* what;
  int layer;  // −1: nothing under the pointer
  bool trigger;
  bool aimsAtHit;  // false: the point 10 m along the pointer ray
};

TEST_F(BalloonModeTest, TapSpendsOneBalloonAndLaunchesTowardTheTappedPoint) {
  const TapCase cases[] = {
      {"ground", 0, false, true},
      {"enemy body part", 8, false, true},
      {"kill part", 10, false, true},
      {"barrel", 14, false, true},
      {"drone", 16, false, true},
      {"building piece", 18, false, true},
      {"trigger volume", 8, true, false},
      {"detection volume layer", 11, false, false},
      {"launcher ground layer", 12, false, false},
      {"empty sky", -1, false, false},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    buildScene();
    // A 1 m sphere centred 9 m along the pointer ray: its surface is 8 m along it.
    if (c.layer >= 0) addSphere(c.layer, tapRay().at(9), 1, c.trigger);
    frames(1);
    tap();

    const std::vector<AttacherSpy*> shots = launched();
    ASSERT_EQ(shots.size(), 1u);
    const Node& shot = shots[0]->node();
    const Vec3 muzzle = kPlayerAt + Vec3(0, 0, 0.25f);
    EXPECT_NEAR(distance(shot.position(), muzzle), 0, 1e-4);
    const Vec3 target = tapRay().at(c.aimsAtHit ? 8 : 10);
    EXPECT_LT(angleBetween(shot.forward(), target - muzzle), 0.2f);
    EXPECT_EQ(shots[0]->vel, Vec3(0));  // a standing player hands over no motion
    EXPECT_EQ(player->balloonsLeft, 4);
    // Restarted by the launch; one release frame has passed since.
    EXPECT_NEAR(player->baloonRecoveryTimer, player->baloonRecoverySpeed - kFrame, 1e-5);
    EXPECT_EQ(emptyFills(), 1);
    EXPECT_FALSE(player->aiming);
  }
}

TEST_F(BalloonModeTest, AWalkingPlayerHandsItsVelocityToTheProjectile) {
  addPath({kPlayerAt, kPlayerAt + Vec3(0, 0, 40)});
  addFollower(5);
  player->follower = follower;
  player->Init();
  ASSERT_TRUE(runUntil([&] { return follower->IsRunning; }, 60));
  frames(10);
  tap();
  const std::vector<AttacherSpy*> shots = launched();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(distance(shots[0]->vel, follower->GetVel()), 0, 1e-3);
  EXPECT_NEAR(length(shots[0]->vel), 5, 0.1f);
}

TEST_F(BalloonModeTest, NoBalloonWithAnEmptyBudgetDuringTheCoolDownOrOverAControl) {
  frames(1);
  player->balloonsLeft = 0;
  player->baloonRecoveryTimer = 2;
  tap();
  EXPECT_TRUE(launched().empty());
  EXPECT_EQ(player->balloonsLeft, 0);
  // The refused tap neither restarts the refill wait nor touches the gauge.
  EXPECT_NEAR(player->baloonRecoveryTimer, 2 - 2 * kFrame, 1e-4);
  EXPECT_TRUE(SC->objsInFadeIn.empty());
  EXPECT_TRUE(SC->objsInFadeOut.empty());

  buildScene();
  frames(1);
  tap();
  tap();  // 2 frames later: still inside the 0.25 s cool-down
  EXPECT_EQ(launched().size(), 1u);
  EXPECT_EQ(player->balloonsLeft, 4);

  buildScene();
  frames(1);
  scene->system<ControlUnderPointer>();
  tap();
  EXPECT_TRUE(launched().empty());
  EXPECT_EQ(player->balloonsLeft, 5);
}

// Five taps spend the budget; a sixth does nothing; a balloon comes back 2 s of real time after
// the last launch and every 2 s after that, up to the full budget, at the same pace in slow
// motion. The gauge shows every change.
TEST_F(BalloonModeTest, BudgetRefillsOverRealTime) {
  for (float timeScale : {1.0f, 0.25f}) {
    SCOPED_TRACE(timeScale);
    buildScene();
    std::vector<int> launches, refills;  // frames at which the budget changed
    int before = player->balloonsLeft;
    auto step = [&](int n) {
      for (int i = 0; i < n; ++i) {
        engine.time.timeScale = timeScale;  // the player eases it back toward 1 each frame
        engine.step(kFrame);
        const int now = player->balloonsLeft;
        if (now < before) launches.push_back(engine.time.frameCount);
        if (now > before) refills.push_back(engine.time.frameCount);
        if (now != before) {
          EXPECT_EQ(emptyFills(), 5 - now);
        }
        before = now;
      }
    };
    step(1);
    for (int i = 0; i < 6; ++i) {  // 1.5 s of real time apart: past the cool-down in slow motion
      engine.input.queue({PointerEvent::Type::Press, 0, kTapAt});
      step(1);
      engine.input.queue({PointerEvent::Type::Release, 0, kTapAt});
      step(89);
    }
    step(60 * 12);

    EXPECT_EQ(launched().size(), 5u);
    ASSERT_EQ(launches.size(), 5u);
    ASSERT_EQ(refills.size(), 5u);
    EXPECT_EQ(player->balloonsLeft, 5);
    int previous = launches.back();
    for (int frame : refills) {
      EXPECT_NEAR(float(frame - previous) * kFrame, 2.0f, 1.01f * kFrame);
      previous = frame;
    }
  }
}

// A stall of 5 s regains two balloons at a recovery of 2 s each, not one.
TEST_F(BalloonModeTest, AStallRegainsEveryBalloonItsRealTimeEarned) {
  player->balloonsLeft = 1;
  player->baloonRecoveryTimer = player->baloonRecoverySpeed;
  engine.step(5.0f);
  EXPECT_EQ(player->balloonsLeft, 3);
  EXPECT_EQ(emptyFills(), 2);
  engine.step(60.0f);
  EXPECT_EQ(player->balloonsLeft, 5);
}

}  // namespace
}  // namespace arc::test
