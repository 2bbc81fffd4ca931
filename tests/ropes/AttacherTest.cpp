#include "RopeFixture.h"
#include "game/cutting/KillPart.h"
#include "game/enemies/DroneController.h"
#include "game/player/BalloonController.h"
#include "game/ropes/LimbLerpFollow.h"
#include "game/ropes/TrapMassFixer.h"
#include "platform/rope/RopeCollider.h"

namespace arc::test {
namespace {

// A drone that only counts the calls the projectile makes.
class DroneSpy : public DroneController {
  ARC_COMPONENT(DroneSpy)
 public:
  int dies = 0, kills = 0;
  void start() override {}
  void update() override {}
  void Die() override { ++dies; }
  void Killed() override { ++kills; }
};

using AttacherTest = RopeFixture;

TEST_F(AttacherTest, FliesAtItsSpeedPlusThreeQuartersOfTheLauncherMotionAlongTheLine) {
  struct Case {
    float speed;
    Vec3 vel;
    float speedK;
  };
  const Case cases[] = {{12, Vec3(0), 1},
                        {12, Vec3(0, 0, 4), (12 + 3.0f) / 12},
                        {12, Vec3(0, 0, -4), (12 + 3.0f) / 12},  // backward counts by its size
                        {12, Vec3(4, 0, 0), 1},                  // across the line: nothing
                        {1, Vec3(0, 0, 4), 1}};
  for (const Case& c : cases) {
    Attacher* shot = launch({0, 50, 0}, {0, 50, 10}, [&](Attacher& a) {
      a.speed = c.speed;
      a.vel = c.vel;
    });
    frames(2);
    EXPECT_NEAR(shot->speedK, c.speedK, 1e-5f) << c.speed << " " << c.vel.x << "," << c.vel.z;
    EXPECT_NEAR(shot->rb->velocity().z, c.speed * c.speedK, 1e-3f);
    scene->destroy(&shot->node());
  }
}

TEST_F(AttacherTest, GrowsWhileFlyingAndDisappearsAfterItsLifetime) {
  Attacher* shot = launch({0, 50, 0}, {0, 50, 10}, [](Attacher& a) {
    a.targetScale = Vec3(1);
    a.node().setLocalScale(Vec3(0.1f));
    a.getComponent<destroyMe>()->deathtimer = 1;
  });
  Ref<Node> node = &shot->node();
  frames(3);
  EXPECT_GT(node->localScale().x, 0.1f);
  EXPECT_LT(node->localScale().x, 1);
  frames(30);
  EXPECT_NEAR(node->localScale().x, 1, 1e-3f);
  frames(30);
  EXPECT_FALSE(node);

  Attacher* trap = launch({0, 50, 0}, {0, 50, 10}, [](Attacher& a) {
    a.partOfTrap = true;
    a.targetScale = Vec3(2);
  });
  EXPECT_EQ(trap->node().localScale(), Vec3(2));  // a trap's projectile starts full size
}

TEST_F(AttacherTest, TiesOnAtTheFirstContactOnly) {
  Node* near = box("Near", 10, {0, 1, 3}, {1, 1, 0.2f}, 0);
  Node* far = box("Far", 10, {0, 1, 3.6f}, {1, 1, 0.2f}, 0);
  Attacher* shot = launch({0, 1, 0}, {0, 1, 5}, [](Attacher& a) { a.partOfTrap = true; });
  ASSERT_TRUE(runUntil([&] { return shot->attached; }));
  frames(30);
  ASSERT_EQ(host->childCount(), 1u);
  EXPECT_EQ(rope()->attachObject.get(), near);
  EXPECT_NE(rope()->attachObject.get(), far);
  // The contact ray finds the face the projectile flew into.
  EXPECT_NEAR(assembly()->position().z, 2.9f, 0.02f);
  EXPECT_NEAR(assembly()->position().y, 1, 0.02f);
  EXPECT_TRUE(assembly()->getComponentInChildren<BalloonController>()->partOfTrap);
}

TEST_F(AttacherTest, ActsOnWhatItTouchedByLayer) {
  // A drone is killed and its hook rides with it.
  Node* drone = box("Drone", 16, {-6, 1, 3}, {1, 1, 1}, 1);
  drone->getComponent<RigidBody>()->setKinematic(true);
  auto* droneBrain = drone->addComponent<DroneSpy>();
  // A kill part is armed.
  Node* weight = box("Weight", 10, {-3, 1, 3}, {1, 1, 1}, 1);
  auto* kill = weight->addComponent<KillPart>();
  kill->building = true;  // stays where it is for the test
  // A trap part registers the balloon.
  Node* trapPart = box("Trap", 19, {0, 1, 3}, {1, 1, 1}, 1);
  auto* trap = trapPart->addComponent<TrapMassFixer>();
  trap->balloonN = 5;
  // An enemy limb registers the balloon too.
  Node* enemy = scene->createNode("Enemy");
  enemy->tag = "Enemy";
  Node* limb = box("Limb", 8, {3, 1, 3}, {1, 1, 1}, 1, enemy);
  limb->getComponent<RigidBody>()->setKinematic(true);
  auto* follow = limb->addComponent<LimbLerpFollow>();

  std::vector<Attacher*> shots;
  for (float x : {-6.0f, -3.0f, 0.0f, 3.0f})
    shots.push_back(launch({x, 1, 0}, {x, 1, 3}));
  ASSERT_TRUE(runUntil([&] {
    return std::all_of(shots.begin(), shots.end(), [](Attacher* s) { return s->attached; });
  }));
  EXPECT_EQ(droneBrain->dies, 1);
  EXPECT_EQ(droneBrain->kills, 1);
  EXPECT_EQ(shots[0]->node().parent(), drone);
  EXPECT_TRUE(kill->activated);
  ASSERT_EQ(trap->attachedBalloons.size(), 1u);
  EXPECT_EQ(trap->attachedBalloons[0]->name, "Balloon");
  ASSERT_EQ(follow->attachedBalloons.size(), 1u);
  EXPECT_EQ(follow->attachedBalloons[0]->parent()->parent(), host);
}

TEST_F(AttacherTest, HeldAxeIsIgnoredAndATiedBalloonPops) {
  Node* enemy = scene->createNode("Enemy");
  enemy->tag = "Enemy";
  box("Axe", 27, {0, 1, 3}, {1, 1, 0.3f}, 0, enemy);
  box("Wall", 0, {4, 1, 3}, {1, 1, 0.3f}, 0);
  Attacher* first = launch({0, 1, 0}, {0, 1, 6});
  Attacher* tying = launch({4, 1, 0}, {4, 1, 3});
  ASSERT_TRUE(runUntil([&] { return tying->attached; }));
  frames(30);
  EXPECT_FALSE(first->attached);  // flew on through the held axe
  EXPECT_EQ(host->childCount(), 1u);

  // A projectile flying into the tied balloon pops it and goes with it.
  Node& balloon = *rope()->character->node().parent()->find("Balloon");
  Ref<Node> tied = assembly();
  Ref<Node> hook = &tying->node();
  Attacher* popper = launch(balloon.position() - Vec3(0, 0, 2), balloon.position(),
                            [](Attacher& a) { a.node().setLocalScale(Vec3(1)); });
  Ref<Node> popperNode = &popper->node();
  ASSERT_TRUE(runUntil([&] { return !tied; }, 60));
  EXPECT_FALSE(hook);
  EXPECT_FALSE(popperNode);
  // The hook itself, once attached, never pops balloons: its own is touching it.
  EXPECT_EQ(host->childCount(), 0u);
}

}  // namespace
}  // namespace arc::test
