// Real throws at the shipped enemy prefab and at a prop of a shipped level: the body parts and
// props are wired for cutting as the game ships them.
#include "HitFixture.h"
#include "platform/core/Assets.h"

namespace arc::test {
namespace {

class ShippedCut : public HitFixture {
 protected:
  Node* enemy = nullptr;
  EnemyController* ec = nullptr;

  void SetUp() override {
    HitFixture::SetUp();
    SceneController::kills = 0;
    std::string error;
    Node* tpl = Assets::instance().loadTemplate("prefabs/enemy.json", error);
    ASSERT_NE(tpl, nullptr) << error;
    enemy = scene->instantiate(*tpl);
    enemy->setPosition(Vec3(0));
    ec = enemy->getComponent<EnemyController>();
    frames(1);
    // The thrower here is inactive, so the enemy does not find it by itself.
    ec->PC = player;
  }

  // A straight trajectory throw along +z at the height of `bone`, 6 m in front of the enemy.
  void throwAtHeightOf(const char* bone) {
    const Vec3 at = part(enemy, bone)->position();
    ASSERT_NE(shoot(Throw{0, 0, 12, 12, 4}, Vec3(0, at.y, -6)), nullptr);
    for (int i = 0; i < 120 && !ec->dead; ++i)
      frames(1);
  }

  // Live pieces made by a cut of the mesh node `meshName`.
  std::vector<Node*> pieces(const std::string& meshName) const {
    std::vector<Node*> out;
    for (Sliceable* s : scene->findAll<Sliceable>(true))
      if (s->node().name == meshName && s->hasBeenCut() && !s->node().destroyPending())
        out.push_back(&s->node());
    return out;
  }
  static bool under(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
      if (n == ancestor) return true;
    return false;
  }
};

TEST_F(ShippedCut, AThrowAtTheHeadSeversItIntoAFallingHolder) {
  throwAtHeightOf("HeadMesh");
  EXPECT_FALSE(ec->hasHead);
  EXPECT_TRUE(ec->dead);
  const auto head = pieces("HeadMesh");
  ASSERT_EQ(head.size(), 2u);
  const auto cutOff = holders("cutOff");
  ASSERT_EQ(cutOff.size(), 1u);
  EXPECT_NE(under(head[0], cutOff[0]), under(head[1], cutOff[0]))
      << "one half falls away, the other stays on the neck";
  EXPECT_FALSE(cutOff[0]->getComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(SceneController::kills, 1);
}

TEST_F(ShippedCut, AThrowThroughTheChestSplitsTheTrunkAndCountsAKill) {
  throwAtHeightOf("ChestMesh");
  EXPECT_EQ(pieces("ChestMesh").size(), 2u);
  EXPECT_EQ(holders("cutOff1").size(), holders("cutOff2").size());
  EXPECT_GE(holders("cutOff1").size(), 1u);
  EXPECT_TRUE(ec->dead);
  EXPECT_EQ(SceneController::kills, 1);
  frames(1);
  // The halves outlive the enemy, with the head and arms on the upper half.
  for (Node* half : pieces("ChestMesh"))
    EXPECT_FALSE(half->destroyPending());
  int headsOnHalves = 0;
  for (Node* h : holders("cutOff1"))
    headsOnHalves += h->findDeep("Head") ? 1 : 0;
  for (Node* h : holders("cutOff2"))
    headsOnHalves += h->findDeep("Head") ? 1 : 0;
  EXPECT_EQ(headsOnHalves, 1);
}

TEST_F(ShippedCut, AThrowThroughTheHipsKillsAndTakesTheLegsAlong) {
  throwAtHeightOf("HipsMesh");
  EXPECT_EQ(pieces("HipsMesh").size(), 2u);
  EXPECT_TRUE(ec->dead);
  EXPECT_EQ(SceneController::kills, 1);
  int legsOnHalves = 0;
  for (const char* name : {"cutOff1", "cutOff2"})
    for (Node* h : holders(name))
      legsOnHalves += (h->findDeep("UpperLeg.L") ? 1 : 0) + (h->findDeep("UpperLeg.R") ? 1 : 0);
  EXPECT_EQ(legsOnHalves, 2);
}

}  // namespace
}  // namespace arc::test
