// Impact effects, camera framing and the victory reward in the shipped game scene.
#include "game/effects/AimHighlight.h"
#include "game/effects/CameraFraming.h"
#include "game/effects/ImpactEffects.h"
#include "game/flow/CoinFlight.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleBurst.h"
#include "platform/slicer/Sliceable.h"
#include "tests/flow/ShippedGameFixture.h"
#include "tests/support/CountingAllocator.h"

namespace arc::test {
namespace {

// Runs the shipped game scene and checks what the player sees: impact flashes, camera shake and
// framing, the aim highlight and the victory card. Each test starts from a launched game that has
// run for 2.5 seconds, sets gameplay state by hand or triggers an event, and lets time pass so the
// components react. The helpers look objects up in the live scene and need them to exist.
class ShippedSceneTest : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    launch();
    seconds(2.5f);
  }
  CameraFraming& framing() { return *engine().scene().findFirst<CameraFraming>(); }
  int livingParticles(const std::string& emitter) {
    return int(node(emitter)->getComponent<ParticleBurst>()->particles().size());
  }
};

TEST_F(ShippedSceneTest, ACutFlashesAtTheCutFaceFromAPoolThatNeverAllocatesAgain) {
  ImpactEffects* fx = ImpactEffects::current();
  ASSERT_NE(fx, nullptr);
  ASSERT_EQ(fx->cutPool().copies.size(), size_t(fx->poolSize));

  Node* box = engine().scene().createNode("Crate");
  box->setPosition({2, 1, 5});
  box->addComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(primitives::box());
  box->addComponent<MeshRenderer>();
  auto* sliceable = box->addComponent<Sliceable>();
  frames(1);
  ASSERT_TRUE(sliceable->cut(Vec3(2, 1.1f, 5), kUp, 1));

  const ImpactEffects::Pool& pool = fx->cutPool();
  // The first spawn takes copy 0, and this cut is the first one since the launch.
  Node* flash = pool.copies[0].get();
  EXPECT_NEAR(distance(flash->position(), Vec3(2, 1.1f, 5)), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(flash->up(), kUp), 1, 1e-4f) << "the flash lies in the cut plane";
  for (const Ref<ParticleBurst>& b : pool.bursts[0])
    EXPECT_TRUE(b->playing()) << b->node().name;

  // Every copy has played once: from now on a spawn only moves and replays one.
  for (int i = 0; i < fx->poolSize; ++i) {
    ImpactEffects::cutAt(Vec3(0, 1, float(i)), kUp, false);
    ImpactEffects::armourBrokeAt(Vec3(0, 1, float(i)));
  }
  // No checks run between the two readings, because any allocation of their own would be counted
  // too.
  long before = heapAllocations.load();
  for (int i = 0; i < 3 * fx->poolSize; ++i) {
    ImpactEffects::cutAt(Vec3(1, 1, float(i)), kRight, i % 2 == 0);
    ImpactEffects::armourBrokeAt(Vec3(0, 1, float(i)));
  }
  EXPECT_EQ(heapAllocations.load(), before);
  // One real cut, poolSize warm-up spawns and 3 * poolSize measured ones make 4 * poolSize + 1, so
  // next keeps counting and does not wrap at the pool's size.
  EXPECT_EQ(pool.next, size_t(4 * fx->poolSize + 1)) << "copies are taken in turn";
}

TEST_F(ShippedSceneTest, ABlastShakesTheCameraBrieflyThenItSettles) {
  Node& camera = framing().node();
  frames(30);
  // Taken once the camera is still, since the shake and the recovery are both measured as distance
  // from this spot.
  const Vec3 rest = camera.localPosition();
  ImpactEffects::blastAt(Vec3(0, 0, 6));
  frames(2);
  float moved = distance(camera.localPosition(), rest);
  EXPECT_GT(moved, 0.01f);
  seconds(0.6f);
  EXPECT_LT(distance(camera.localPosition(), rest), 1e-4f);
}

TEST_F(ShippedSceneTest, ATargetStraightAheadIsNeverLeftBehindThePlayersBody) {
  PlayerController& p = player();
  CameraFraming& f = framing();
  Node* enemy = engine().scene().createNode("Guard");
  Vec3 ahead = p.node().forward();
  // Flattened, so that looking up or down does not change the enemy's ground distance of 3.
  ahead.y = 0;
  Vec3 feet = p.node().position() - kUp * 1.5f;
  enemy->setPosition(feet + normalizeSafe(ahead) * 3.0f);
  const Vec3 chest = enemy->position() + kUp * 0.6f;
  const Vec3 restPosition = f.node().localPosition();
  ASSERT_TRUE(f.hidesBehindBody(chest)) << "the case this guards against";

  // An enemy in range and a stopped player are what make the camera slide aside here.
  p.enemiesInRange.emplace_back(enemy);
  p.stopped = true;
  seconds(1.5f);
  EXPECT_NE(f.side(), 0.0f);
  EXPECT_FALSE(f.hidesBehindBody(chest));
  EXPECT_FLOAT_EQ(f.bodyAlpha(), 1.0f) << "the slide alone clears it";

  // A second target the slide cannot clear, right behind the body from the new viewpoint.
  const Camera* camera = f.getComponent<Camera>();
  Vec3 bodyOnScreen = camera->worldToScreenPoint(feet + kUp * 1.0f);
  // The ray runs from the camera through a point 1 above the player's feet, so a target further
  // along it is covered by the body.
  Ray through = camera->screenPointToRay({bodyOnScreen.x, bodyOnScreen.y});
  Node* second = engine().scene().createNode("Guard2");
  // Lowered by 0.6 so that the chest, not the node's origin, lies on the ray 12 units out.
  second->setPosition(through.origin + through.direction * 12.0f - kUp * 0.6f);
  ASSERT_TRUE(f.hidesBehindBody(second->position() + kUp * 0.6f));
  {
    p.enemiesInRange.emplace_back(second);
    p.aiming = true;
    seconds(0.5f);
    EXPECT_NEAR(f.bodyAlpha(), f.fadeAlpha, 0.02f) << "the body fades instead";
    p.aiming = false;
    p.enemiesInRange.pop_back();
  }

  p.enemiesInRange.clear();
  p.stopped = false;
  seconds(3);
  EXPECT_EQ(f.side(), 0.0f);
  EXPECT_LT(distance(f.node().localPosition(), restPosition), 0.01f) << "back when walking";
  EXPECT_FLOAT_EQ(f.bodyAlpha(), 1.0f);
}

TEST_F(ShippedSceneTest, TheAimedEnemyAloneIsHighlighted) {
  Node* enemies[2];
  for (Node*& e : enemies) {
    e = engine().scene().createNode("Guard");
    e->addComponent<Outline>();
    engine().scene().createNode("Chest", e);
  }
  PlayerController& p = player();
  // The target sits two levels below the guard, so the highlight has to reach the Outline on an
  // ancestor, from Target through Chest.
  Node* marker = engine().scene().createNode("Target", enemies[1]->child(0));
  p.targetObject = Ref<Node>(marker);
  p.aiming = true;
  frames(1);
  EXPECT_FALSE(enemies[0]->getComponent<Outline>()->highlighted);
  EXPECT_TRUE(enemies[1]->getComponent<Outline>()->highlighted);
  p.aiming = false;
  frames(1);
  EXPECT_FALSE(enemies[1]->getComponent<Outline>()->highlighted);
}

TEST_F(ShippedSceneTest, VictoryCardSlidesInAndCoinsCountUpToTheNewGold) {
  tap("StartButton", 0.8f);
  ASSERT_TRUE(SceneController::levelActive);
  // Set before the victory, because the counter starts from the gold held at that moment: 7 here,
  // and 17 once 10 more have been added.
  SceneController::gold = 7;
  SceneController::kills = 5;
  sc().EndLevelVictory();
  seconds(0.3f);
  EXPECT_GT(livingParticles("ConfettiLeft") + livingParticles("ConfettiRight"), 400)
      << "a dense burst";

  Node* card = node("Card");
  auto* flight = node("Victory")->getComponent<CoinFlight>();
  ASSERT_NE(flight, nullptr);
  // About 2.1 seconds after the victory the card is still rising and the counter has not moved; at
  // 2.7 the card rests, and by 4.2 the last coin is counted.
  seconds(1.8f);
  ASSERT_TRUE(node("Victory")->activeInHierarchy());
  EXPECT_LT(card->localPosition().y, 0) << "still on its way up";
  UIText* counter = node("VictoryCoins")->findDeep("CoinsText")->getComponent<UIText>();
  EXPECT_EQ(counter->text, "7");
  seconds(0.6f);
  EXPECT_NEAR(card->localPosition().y, 80, 1) << "at rest";
  seconds(1.5f);
  EXPECT_TRUE(flight->finished());
  EXPECT_EQ(flight->startGold(), 7);
  EXPECT_EQ(counter->text, "17");
  // The icon bumped by the last coin is back to its size, clear of the counter's digits.
  EXPECT_NEAR(node("VictoryCoins")->findDeep("CoinIcon")->localScale().x, 1, 0.01f);
}

}  // namespace
}  // namespace arc::test
