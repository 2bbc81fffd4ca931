// The standalone balloon launcher and the two balloon prefabs.
#include "game/GameModule.h"
#include "game/player/BalloonShot.h"
#include "game/ropes/CreateRope.h"
#include "platform/core/Assets.h"
#include "platform/render/ParticleBurst.h"
#include "platform/rope/RopeCollider.h"
#include "tests/player/BalloonFixture.h"

namespace arc::test {
namespace {

constexpr Vec3 kLauncherAt{0, 1, 0};
const Vec2 kPressAt{620, 800};

class BalloonShotTest : public BalloonFixture {
 protected:
  std::unique_ptr<Node> shotTemplate = std::make_unique<Node>("Shot");
  BalloonShot* launcher = nullptr;

  void SetUp() override {
    BalloonFixture::SetUp();
    addCamera(Vec3(0, 4, -6), Vec3(0, 0, 10));
    launcher = scene->createNode("Launcher")->addComponent<BalloonShot>();
    launcher->node().setPosition(kLauncherAt);
    launcher->balloon = shotTemplate.get();
  }

  Ray pressRay() const { return cameraNode->getComponent<Camera>()->screenPointToRay(kPressAt); }
  void press() {
    engine.input.queue({PointerEvent::Type::Press, 0, kPressAt});
    frames(1);
    engine.input.queue({PointerEvent::Type::Release, 0, kPressAt});
    frames(1);
  }
  std::vector<Node*> shots() const {
    std::vector<Node*> out;
    scene->forEachNode([&](Node& n) {
      if (n.name == "Shot") out.push_back(&n);
    });
    return out;
  }
};

TEST_F(BalloonShotTest, AimsOnlyAtTheLauncherGround) {
  EXPECT_EQ(engine.time.targetFrameRate, 60);
  // Ground of every other layer lies in front of the launcher ground and is looked through.
  const Ray ray = pressRay();
  Node* blocker = scene->createNode("Blocker");
  blocker->setPosition(ray.at(6));
  blocker->addComponent<SphereCollider>()->radius = 1;  // layer 0
  Node* pad = scene->createNode("Pad");
  pad->setLayer(12);
  pad->setPosition(ray.at(13));
  pad->addComponent<SphereCollider>()->radius = 1;

  press();
  ASSERT_EQ(shots().size(), 1u);
  const Node& shot = *shots()[0];
  const Vec3 muzzle = kLauncherAt + Vec3(0, 0, 0.25f);
  EXPECT_NEAR(distance(shot.position(), muzzle), 0, 1e-4);
  EXPECT_EQ(launcher->target.get(), pad);
  EXPECT_NEAR(distance(launcher->hookAttachment.point, ray.at(12)), 0, 1e-3);
  EXPECT_LT(angleBetween(shot.forward(), ray.at(12) - muzzle), 0.2f);

  // Without the pad the press hits nothing and aims 10 m along the ray.
  scene->destroy(pad);
  frames(1);
  press();
  ASSERT_EQ(shots().size(), 2u);
  EXPECT_FALSE(launcher->target);
  EXPECT_NEAR(distance(launcher->targetPos, ray.at(10)), 0, 1e-3);
  EXPECT_LT(angleBetween(shots()[1]->forward(), ray.at(10) - muzzle), 0.2f);
}

TEST_F(BalloonShotTest, EveryPressLaunchesWithNoBudgetOrCoolDown) {
  for (int i = 0; i < 8; ++i)
    press();
  EXPECT_EQ(shots().size(), 8u);
}

// The shipped prefabs give the rope and the attacher the nodes and names they look for, and an
// assembly cloned into a scene grows, rises and is counted.
class BalloonPrefabTest : public BalloonFixture {
 protected:
  static void SetUpTestSuite() { registerAllComponents(); }
};

TEST_F(BalloonPrefabTest, AssemblyHoldsTheTaggedBalloonTheRopeNodeAndThePopEffect) {
  std::string error;
  Node* assembly = Assets::instance().loadTemplate("prefabs/balloon.json", error);
  ASSERT_TRUE(assembly) << error;
  Node* balloon = assembly->find("Balloon");
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->tag, "Balloon");
  EXPECT_EQ(balloon->layer(), 23);
  EXPECT_TRUE(balloon->getComponent<BalloonController>());
  EXPECT_TRUE(balloon->getComponent<RigidBody>());
  EXPECT_TRUE(balloon->getComponent<RopeCollider>());
  EXPECT_LT(balloon->localScale().x, 0.5f);  // starts small and grows
  Node* rope = assembly->find("Rope");
  ASSERT_TRUE(rope);
  EXPECT_TRUE(rope->getComponent<arc::CreateRope>());  // what a leaving balloon calls on
  Node* pop = assembly->find("Pop");
  ASSERT_TRUE(pop);
  EXPECT_FALSE(pop->activeSelf());
  EXPECT_TRUE(pop->getComponent<ParticleBurst>());

  Node* projectile = Assets::instance().loadTemplate("prefabs/balloon_shot.json", error);
  ASSERT_TRUE(projectile) << error;
  EXPECT_TRUE(projectile->getComponent<RigidBody>());
  auto* trigger = projectile->getComponent<SphereCollider>();
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->isTrigger());
  const int layer = projectile->layer();
  EXPECT_TRUE(layer != 0 && layer != 8 && layer != 23) << "the projectile must not be aimed at";

  addCamera(Vec3(0, 1.5f, -8));
  addCap(15);
  Node* clone = scene->instantiate(*assembly, Vec3(0, 0, 10), kIdentity);
  Node* live = clone->find("Balloon");
  const float startY = live->position().y;
  frames(30);
  EXPECT_EQ(BalloonNController::currentN, 1);
  EXPECT_NEAR(live->localScale().x, 1, 2e-3);
  EXPECT_GT(live->position().y, startY + 1);

  // Untied, it flies off above the playing height and takes its assembly down with it.
  Ref<Node> root = clone;
  EXPECT_TRUE(runUntil([&] { return !root; }, 600));
  EXPECT_EQ(BalloonNController::currentN, 0);
}

}  // namespace
}  // namespace arc::test
