// The pool of carriers, Shoot, and whole throws driven by the pointer: press, drag, release,
// the cool-down, slow motion and presses that the UI took.
#include "game/GameModule.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "tests/player/AimFixture.h"

namespace arc::test {
namespace {

// The pool stays empty until a frame has run, so each test steps at least one frame before it
// takes a carrier from it. Tests then either call Shoot directly, which skips the press and its
// cool-down, or queue pointer events and let frames handle them.
class AimThrowTest : public AimFixture {
 protected:
  // The true argument lets the search reach carriers that are still inactive in the pool.
  ShurikenController* shurikenOf(Node* carrier) {
    return carrier->getComponentInChildren<ShurikenController>(true);
  }
  // Distinct flight values, so that a swapped pair shows.
  void storeFlightValues() {
    player->shuriken_xOffset = 0.7f;
    player->shuriken_yOffset = -0.3f;
    player->shuriken_dis = 9.5f;
    player->shuriken_arcLength = 10.25f;
    player->shuriken_maxOffset = 1.9f;
    player->shuriken_angle = 12.5f;
    player->shuriken_currentAngle = 6.25f;
  }
  // An enemy body part straight ahead of the camera, and the enemy counted for slow motion.
  Node* enemyAhead(float z = 10) {
    // The sphere's near face is half a metre before its centre: with z = 10 the aim ray meets it
    // at 9.5. The collider joins the world during a frame, so step one before aiming.
    Node* part = addBody(8, {0, 1.5f, z}, 0.5f);
    player->allEnemies = {Ref<Node>(part)};
    return part;
  }
};

TEST_F(AimThrowTest, PoolFillsBeforeTheFirstFrameAndIsUsedInRotation) {
  frames(1);
  ASSERT_EQ(carriersInPool(), 100);
  for (const auto& carrier : pool->children()) {
    EXPECT_FALSE(carrier->activeSelf());
    EXPECT_TRUE(shurikenOf(carrier.get()));
    EXPECT_EQ(carrier->position(), pool->position());
  }

  Node* first = pool->child(0);
  Node* second = pool->child(1);
  // Shoot takes child 0 and detaches it, so the former child 1 moves to the front. A returned
  // carrier goes to the back, at index 99 of 100, and the next throw uses the second one.
  player->Shoot();
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(carriersInPool(), 99);
  shurikenOf(first)->ReturnToPool();
  EXPECT_EQ(pool->child(size_t(carriersInPool() - 1)), first);
  player->Shoot();
  EXPECT_EQ(second->parent(), nullptr);
}

TEST_F(AimThrowTest, ShootHandsTheFlightValuesToTheFirstCarrier) {
  // Off both aiming modes, Init leaves the roll as handed over.
  player->trajectoryControls = false;
  player->shotDelay = 0.4f;
  // This frame fills the pool. Poses and flight values are set after it, with no frame before
  // Shoot, so no update can recompute them in between.
  frames(1);
  lineNode->setPosition(Vec3(0.3f, 1.4f, 0.5f));
  lineNode->setRotation(fromEuler(5, 20, 0));
  preview->setPosition(Vec3(0.4f, 1.45f, 0.8f));
  preview->setRotation(fromEuler(-3, 25, 7));
  storeFlightValues();
  Node* carrier = pool->child(0);
  player->Shoot();

  EXPECT_NEAR(distance(carrier->position(), lineNode->position()), 0, 1e-5f);
  EXPECT_NEAR(angleBetween(carrier->rotation(), lineNode->rotation()), 0, 0.01f);
  ShurikenController* s = shurikenOf(carrier);
  EXPECT_NEAR(distance(s->node().position(), preview->position()), 0, 1e-5f);
  EXPECT_NEAR(angleBetween(s->node().rotation(), preview->rotation()), 0, 0.01f);
  EXPECT_EQ(s->xOffset, 0.7f);
  EXPECT_EQ(s->yOffset, -0.3f);
  EXPECT_EQ(s->dis, 9.5f);
  EXPECT_EQ(s->arcLength, 10.25f);
  EXPECT_EQ(s->maxOffset, 1.9f);
  EXPECT_EQ(s->angle, 12.5f);
  EXPECT_EQ(s->currentAngle, 6.25f);
  EXPECT_TRUE(s->thrown);
  EXPECT_EQ(s->pool.get(), pool);
  EXPECT_EQ(s->PC.get(), player);
  EXPECT_EQ(s->vel, Vec3(0));                           // standing still
  EXPECT_FLOAT_EQ(s->timeOfFlight, 10.25f / s->speed);  // Init ran
  EXPECT_EQ(player->shotTime, 0.4f);
}

TEST_F(AimThrowTest, AThrowOnTheMoveCarriesTheWalkingVelocity) {
  addPath({kEye, kEye + Vec3(0, 0, 40)});
  addFollower(6);
  player->follower = follower;
  follower->Init();
  follower->IsRunning = true;
  frames(10);
  const Vec3 walking = follower->GetVel();
  // Makes sure the follower is really moving; otherwise two zero velocities would compare equal
  // below.
  ASSERT_GT(length(walking), 5.0f);
  Node* carrier = pool->child(0);
  player->Shoot();
  EXPECT_EQ(shurikenOf(carrier)->vel, walking);
}

TEST_F(AimThrowTest, AnEmptyPoolThrowsNothingAndKeepsTheCoolDown) {
  frames(1);
  // Direct calls are not held back by the cool-down, so 100 of them empty the pool within one
  // frame.
  for (int i = 0; i < 100; ++i)
    player->Shoot();
  ASSERT_EQ(carriersInPool(), 0);
  // A throw sets shotTime to shotDelay, so a marker value of -1 that survives shows that Shoot
  // left the cool-down alone.
  player->shotTime = -1;
  player->Shoot();
  EXPECT_EQ(player->shotTime, -1);

  // The release still ends the aim.
  enemyAhead();
  frames(2);
  flick({0.02f, 0});
  EXPECT_FALSE(player->aiming);
  EXPECT_FALSE(lineNode->activeSelf());
  EXPECT_EQ(player->timeTarget, 1);
}

TEST_F(AimThrowTest, ATapThrowsStraightAtTheEnemyThenTheCoolDownHoldsTheNextPress) {
  Node* part = enemyAhead();
  frames(2);
  Node* carrier = pool->child(0);

  // Press and release are at the same point in separate frames, so the drag is zero and both
  // offsets and the angle come out as exactly 0.
  point(PointerEvent::Type::Press, kScreenCentre);
  frames(1);
  EXPECT_TRUE(player->aiming);
  EXPECT_TRUE(lineNode->activeSelf());
  EXPECT_EQ(player->targetObject->parent(), part);
  point(PointerEvent::Type::Release, kScreenCentre);
  frames(1);

  EXPECT_FALSE(player->aiming);
  EXPECT_FALSE(lineNode->activeSelf());
  EXPECT_EQ(player->startPos, Vec2(0, 0));
  EXPECT_EQ(carriersInPool(), 99);
  ShurikenController* s = shurikenOf(carrier);
  EXPECT_TRUE(s->thrown);
  EXPECT_EQ(s->xOffset, 0);
  EXPECT_EQ(s->yOffset, 0);
  EXPECT_EQ(s->angle, 0);
  EXPECT_NEAR(s->dis, distance(lineNode->position(), Vec3(0, 1.5f, 9.5f)), 1e-4f);
  // Exact equality holds because nothing is taken off the cool-down between the throw and the end
  // of that frame.
  EXPECT_EQ(player->shotTime, player->shotDelay);

  // Pressed again inside the cool-down: neither the press nor its drag aims.
  point(PointerEvent::Type::Press, kScreenCentre);
  frames(1);
  EXPECT_FALSE(player->aiming);
  // A drag of 100 pixels would bend an arc if the refused press had left an aim running.
  point(PointerEvent::Type::Move, kScreenCentre + Vec2(100, 0));
  frames(3);
  point(PointerEvent::Type::Release, kScreenCentre + Vec2(100, 0));
  frames(1);
  EXPECT_FALSE(player->aiming);
  EXPECT_EQ(carriersInPool(), 99);

  // The shuriken flies straight on toward the part.
  frames(10);
  EXPECT_GT(s->node().position().z, 1.0f);
  EXPECT_NEAR(s->node().position().x, carrier->position().x, 1e-3f);
}

TEST_F(AimThrowTest, AimingSlowsTimeAndTheReleaseRestoresIt) {
  enemyAhead();
  frames(2);
  point(PointerEvent::Type::Press, kScreenCentre);
  point(PointerEvent::Type::Move, kScreenCentre + Vec2(50, 0));
  frames(60);
  EXPECT_EQ(player->timeTarget, 0.25f);
  EXPECT_LT(engine.time.timeScale, 0.3f);
  // The physics step shrinks with the time scale, keeping 60 steps per real second: at a scale of
  // 0.25 it is 0.25 / 60, about 0.0042 s.
  EXPECT_NEAR(engine.time.fixedDeltaTime, engine.time.timeScale / 60, 1e-6f);
  point(PointerEvent::Type::Release, kScreenCentre + Vec2(50, 0));
  frames(1);
  EXPECT_EQ(player->timeTarget, 1);
  frames(120);
  // Compared exactly: the easing has to land on 1, not merely come close to it.
  EXPECT_EQ(engine.time.timeScale, 1);

  // With no enemy in the level, aiming is at full speed.
  player->allEnemies.clear();
  frames(20);  // past the cool-down
  point(PointerEvent::Type::Press, kScreenCentre);
  frames(30);
  EXPECT_TRUE(player->aiming);
  EXPECT_EQ(player->timeTarget, 1);
}

// Claims every press for the UI, as a control under the finger would.
class UiUnderTheFinger : public SceneSystem {
 public:
  explicit UiUnderTheFinger(Scene&) {}
  // Runs once the frame's input is in, so the flag is already set when the player looks at the
  // press.
  void afterInput() override { engine().input.pointerOverUi = true; }
};

TEST_F(AimThrowTest, APressThatTheUiTookIsNoAim) {
  enemyAhead();
  scene->system<UiUnderTheFinger>();
  frames(2);
  flick({0.05f, 0});
  // Picking a target creates the marker even on a miss, so its absence shows that the press never
  // got as far as aiming.
  EXPECT_FALSE(player->targetObject);
  EXPECT_EQ(carriersInPool(), 100);
}

TEST_F(AimThrowTest, PlayerPrefabFillsItsPoolWithShurikenCarriers) {
  registerAllComponents();
  Assets::instance().setRoot(ARC_ASSET_DIR);
  // This replaces the scene the fixture built, so player, pool and lineNode must not be used from
  // here on; the test finds the prefab's own controller instead.
  scene = &engine.resetScene();
  // The nested braces make "nodes" an array holding one object, whose only key is "prefab".
  const nlohmann::json doc = {{"nodes", {{{"prefab", "prefabs/player.json"}}}}};
  ASSERT_EQ(loadSceneJson(doc, "aim-test", *scene), "");
  frames(1);
  PlayerController* pc = scene->findFirst<PlayerController>();
  ASSERT_TRUE(pc);
  // Asserted rather than expected, because the lines below dereference these links.
  ASSERT_TRUE(pc->line && pc->previewShuriken && pc->hand && pc->poolHolder);
  EXPECT_FALSE(pc->line->node().activeSelf());
  ASSERT_EQ(pc->poolHolder->childCount(), 100u);
  EXPECT_TRUE(shurikenOf(pc->poolHolder->child(99)));
  EXPECT_FALSE(pc->poolHolder->child(0)->activeSelf());
}

}  // namespace
}  // namespace arc::test
