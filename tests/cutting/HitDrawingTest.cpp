// Drawing mode: the enemy's cutter gathers the touches of all shurikens and cuts them together
// a moment after the first one.
#include "HitFixture.h"
#include "game/cutting/ArmorController.h"

namespace arc::test {
namespace {

class HitDrawing : public HitFixture {
 protected:
  Node* enemy = nullptr;
  EnemyCutter* cutter = nullptr;
  void SetUp() override {
    HitFixture::SetUp();
    enemy = loadEnemy();
    cutter = enemy->getComponent<EnemyCutter>();
    frames(1);
  }
  ShurikenController* touch(const char* bone, const Vec3& normal, float offset = 0.03f) {
    ShurikenController* s =
        bladeAt(part(enemy, bone)->position() + normal * offset, normal, Mode::Drawing);
    s->onTriggerEnter(collider(part(enemy, bone)));
    return s;
  }
};

TEST_F(HitDrawing, TheBatchIsCutATenthOfASecondAfterTheFirstTouch) {
  touch("LegL", kUp);
  EXPECT_TRUE(cutter->aboutToCut);
  frames(3);
  touch("ArmL", kUp);  // a later touch joins the batch without restarting the countdown
  frames(2);
  EXPECT_EQ(pieceCutId("LegLMesh"), 0);
  frames(2);  // 0.1 s minus seven frames of 1/60 s is below zero
  // Both are "2" parts: the last touched is cut first.
  EXPECT_EQ(pieceCutId("ArmLMesh"), EnemyCutter::sliceId - 1);
  EXPECT_EQ(pieceCutId("LegLMesh"), EnemyCutter::sliceId);
  EXPECT_FALSE(cutter->aboutToCut);
  EXPECT_FLOAT_EQ(cutter->delay, 0.1f);
  EXPECT_TRUE(cutter->shurikens.empty());
  EXPECT_FALSE(enemy->getComponent<EnemyController>()->hasLeftLeg);
}

TEST_F(HitDrawing, APartTouchedTwiceIsCutOnceByTheLastGatheredPlane) {
  const int32_t before = EnemyCutter::sliceId;
  const int32_t shurikenIds = ShurikenController::sliceId;
  touch("Head", kUp);
  touch("Head", kRight);  // an upright blade, gathered last
  ASSERT_EQ(cutter->shurikens.size(), 2u);
  frames(8);
  EXPECT_EQ(pieceCutId("HeadMesh"), before + 1);
  EXPECT_EQ(EnemyCutter::sliceId, before + 1);
  EXPECT_EQ(ShurikenController::sliceId, shurikenIds) << "the two counters are separate";
  // The severed half sits beside the head, across the upright plane, not above it.
  ASSERT_EQ(holders("cutOff").size(), 1u);
  Node* holder = holders("cutOff")[0];
  const Vec3 offset = holder->child(0)->position() - part(enemy, "Head")->position();
  EXPECT_GT(std::fabs(offset.x), 0.05f);
  EXPECT_LT(std::fabs(offset.y), 0.02f) << "a frame of falling at most";
}

TEST_F(HitDrawing, ALethalPartGatheredAfterItsTwinIsLeftToTheTwin) {
  Ref<Node> alive = enemy;
  touch("Hips", kRight);
  touch("Chest", kRight, 0.05f);
  const int32_t before = EnemyCutter::sliceId;
  frames(8);
  // Only the hips were gathered: they cut the chest by their own plane first, then themselves.
  EXPECT_EQ(EnemyCutter::sliceId, before + 2);
  EXPECT_EQ(pieceCutId("ChestMesh"), before + 1);
  EXPECT_EQ(pieceCutId("HipsMesh"), before + 2);
  EXPECT_FALSE(alive) << "the split trunk took the enemy's remains";
  EXPECT_EQ(rootsNamed("cutOff1"), 1);
}

// Unlike the throw's cut, the batch applies the limb rule in touch order: a forearm is left to
// its upper arm only when the upper arm was gathered first.
TEST_F(HitDrawing, ALimbIsLeftToItsParentCutterOnlyWhenThatWasGatheredFirst) {
  struct Case {
    std::vector<const char*> order;
    bool foreArmCut;
  };
  for (const Case& c : {Case{{"ArmL", "ForeArmL"}, false}, Case{{"ForeArmL", "ArmL"}, true}}) {
    Node* target = loadEnemy(Vec3(6, 0, 0));
    // A cut replaces the sliceable node by its two pieces, so a cut part's node goes.
    Ref<Node> foreArmMesh = part(target, "ForeArmLMesh");
    Ref<Node> armMesh = part(target, "ArmLMesh");
    for (const char* bone : c.order) {
      ShurikenController* s =
          bladeAt(part(target, bone)->position() + kUp * 0.03f, kUp, Mode::Drawing);
      s->onTriggerEnter(collider(part(target, bone)));
    }
    frames(8);
    EXPECT_FALSE(armMesh) << c.order[0];
    EXPECT_EQ(!foreArmMesh, c.foreArmCut) << c.order[0];
    scene->destroy(target);
    frames(1);
  }
}

TEST_F(HitDrawing, ArmourSpendsTheShurikenAndHoldsThePartWhileItStillHasChildren) {
  Node* armLMesh = part(enemy, "ArmLMesh");
  Node* guard = scene->createNode("Guard", armLMesh);
  guard->addComponent<ArmorController>();
  // A second, inactive child stays after the guard is gone (an active first child counts as
  // armour).
  scene->createNode("Strap", armLMesh)->setActive(false);

  ShurikenController* first = touch("ArmL", kUp);
  EXPECT_FALSE(first->thrown) << "armour spends the shuriken";
  EXPECT_FALSE(first->node().activeInHierarchy());
  ASSERT_EQ(cutter->invincible.size(), 1u);
  EXPECT_TRUE(cutter->shurikens.empty()) << "the armour touch records nothing";
  frames(1);  // the guard breaks away
  touch("ArmL", kUp);
  frames(8);
  EXPECT_FALSE(armLMesh->getComponent<Sliceable>()->hasBeenCut());

  // The next batch no longer remembers the armour.
  touch("ArmL", kUp);
  frames(8);
  EXPECT_GT(pieceCutId("ArmLMesh"), 0);
}

TEST_F(HitDrawing, APartWithoutAnEnemyCutterIsIgnoredAndAnInactiveLevelKeepsTheBatch) {
  SceneController::levelActive = false;
  touch("Head", kUp);
  EXPECT_FALSE(cutter->aboutToCut) << "touches during an inactive level are ignored";
  SceneController::levelActive = true;
  touch("Head", kUp);
  SceneController::levelActive = false;
  frames(8);
  EXPECT_EQ(pieceCutId("HeadMesh"), 0);
  EXPECT_EQ(cutter->shurikens.size(), 1u) << "the batch stays recorded";

  SceneController::levelActive = true;
  scene->destroy(cutter);
  frames(1);
  ShurikenController* s = touch("LegR", kUp);
  EXPECT_TRUE(s->thrown);
  EXPECT_TRUE(s->enemies.empty()) << "drawing mode keeps no per-throw record";
}

}  // namespace
}  // namespace arc::test
