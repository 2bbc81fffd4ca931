// Real throws at the shipped enemy prefab and at a prop of a shipped level: the body parts and
// props are wired for cutting as the game ships them.
#include "HitFixture.h"
#include "platform/core/Assets.h"
#include "platform/slicer/MeshVolume.h"
#include "tests/support/GameTest.h"

namespace arc::test {
namespace {

class ShippedCut : public HitFixture {
 protected:
  Node* instantiate(const std::string& path) {
    std::string error;
    Node* tpl = Assets::instance().loadTemplate(path, error);
    EXPECT_NE(tpl, nullptr) << error;
    return tpl ? scene->instantiate(*tpl) : nullptr;
  }
  // A straight trajectory throw along +z, from 6 m before `at`.
  void throwAlongZThrough(const Vec3& at, int maxFrames = 120) {
    ASSERT_NE(shoot(Throw{0, 0, 12, 12, 4}, at - Vec3(0, 0, 6)), nullptr);
    frames(maxFrames);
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

class ShippedEnemyCut : public ShippedCut {
 protected:
  Node* enemy = nullptr;
  Ref<EnemyController> ec;

  void SetUp() override {
    ShippedCut::SetUp();
    SceneController::kills = 0;
    addFloor(*scene);
    enemy = instantiate("prefabs/enemy.json");
    ASSERT_NE(enemy, nullptr);
    enemy->setPosition(Vec3(0));
    ec = enemy->getComponent<EnemyController>();
    frames(1);
    // The thrower here is inactive, so the enemy does not find it by itself.
    ec->PC = player;
  }

  void throwAtHeightOf(const char* bone) {
    throwAlongZThrough(Vec3(0, part(enemy, bone)->position().y, 0), 60);
  }
};

TEST_F(ShippedEnemyCut, AThrowAtTheHeadSeversItIntoAFallingHolder) {
  throwAtHeightOf("HeadMesh");
  EXPECT_TRUE(isDead(ec));
  const auto head = pieces("HeadMesh");
  ASSERT_EQ(head.size(), 2u);
  const auto cutOff = holders("cutOff");
  ASSERT_EQ(cutOff.size(), 1u);
  EXPECT_NE(under(head[0], cutOff[0]), under(head[1], cutOff[0]))
      << "one half falls away, the other stays on the neck";
  EXPECT_FALSE(cutOff[0]->getComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(SceneController::kills, 1);
}

TEST_F(ShippedEnemyCut, AThrowThroughTheChestSplitsTheTrunkAndCountsAKill) {
  throwAtHeightOf("ChestMesh");
  EXPECT_EQ(pieces("ChestMesh").size(), 2u);
  EXPECT_EQ(holders("cutOff1").size(), holders("cutOff2").size());
  EXPECT_GE(holders("cutOff1").size(), 1u);
  EXPECT_TRUE(isDead(ec));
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

TEST_F(ShippedEnemyCut, AThrowThroughTheHipsKillsAndTakesTheLegsAlong) {
  throwAtHeightOf("HipsMesh");
  EXPECT_EQ(pieces("HipsMesh").size(), 2u);
  EXPECT_TRUE(isDead(ec));
  EXPECT_EQ(SceneController::kills, 1);
  int legsOnHalves = 0;
  for (const char* name : {"cutOff1", "cutOff2"})
    for (Node* h : holders(name))
      legsOnHalves += (h->findDeep("UpperLeg.L") ? 1 : 0) + (h->findDeep("UpperLeg.R") ? 1 : 0);
  EXPECT_EQ(legsOnHalves, 2);
}

// Props of the second level and the walls of the hut insert are cut in two by one pass, and
// the pieces carry on as loose bodies beside the piece (a level's props stand alone at the
// scene root, a wall stays in its hut).
struct PropCase {
  const char* file;
  const char* target;
};

class ShippedPropCut : public ShippedCut, public ::testing::WithParamInterface<PropCase> {};

TEST_P(ShippedPropCut, OnePassCutsItInTwo) {
  const PropCase& c = GetParam();
  Node* root = instantiate(c.file);
  ASSERT_NE(root, nullptr);
  root->setActive(true);
  Node* target = root->findDeep(c.target);
  ASSERT_NE(target, nullptr);
  frames(30);  // loose props settle on the ground first
  const Vec3 at = target->position();
  Node* parent = target->parent();
  throwAlongZThrough(at, 40);
  int halves = 0;
  for (auto& child : parent ? parent->children() : scene->roots())
    if (auto* sliceable = child->getComponent<Sliceable>(); child->name == c.target &&
                                                            !child->destroyPending() && sliceable &&
                                                            sliceable->hasBeenCut()) {
      ++halves;
      EXPECT_LT(distance(child->position(), at), 1.5f) << "the halves stay where the prop was";
    }
  EXPECT_EQ(halves, 2);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedPropCut,
                         ::testing::Values(PropCase{"levels/level02.json", "Crate"},
                                           PropCase{"levels/level02.json", "Jar"},
                                           PropCase{"prefabs/inserts/building_hut.json",
                                                    "WallBack"}),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace arc::test

namespace arc::test {
namespace {

// A straight throw at any height of the trunk, from the hips to the shoulders, splits it: the
// colliders that record a pass match the meshes that the pass then cuts.
class ShippedTrunkHeights : public ShippedEnemyCut, public ::testing::WithParamInterface<float> {};

TEST_P(ShippedTrunkHeights, ASplitTrunkKills) {
  throwAlongZThrough(Vec3(0, GetParam(), 0), 60);
  EXPECT_TRUE(isDead(ec)) << "a pass at " << GetParam() << " m left the enemy standing";
  EXPECT_EQ(holders("cutOff1").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTrunkHeights,
                         ::testing::Values(0.96f, 1.03f, 1.1f, 1.16f, 1.25f, 1.4f, 1.47f),
                         [](const auto& info) { return std::to_string(int(info.param * 100)); });

}  // namespace
}  // namespace arc::test

namespace arc::test {
namespace {

float ownVolume(Node& piece) {
  return meshVolume(*piece.getComponent<MeshFilter>()->mesh).volume;
}

// The halves of a cut share the body's mass by the volume of the meshes that show: the worn
// armour groups under an unarmoured enemy's parts are hidden and weigh nothing in the split.
TEST_F(ShippedEnemyCut, TrunkHalvesShareTheMassByTheVolumeOfTheirVisibleMeshes) {
  Node* hips = part(enemy, "HipsMesh");
  const float mass = part(enemy, "Hips")->getComponent<RigidBody>()->mass();
  // Off centre, so that the halves differ: a quarter of the way up the hips.
  const Vec3 at = hips->position() + Vec3(0, 0.04f, 0);
  ASSERT_TRUE(hips->getComponent<Sliceable>()->cut(Plane::fromPointNormal(at, kUp), 1 << 20));
  const auto g1 = holders("cutOff1"), g2 = holders("cutOff2");
  ASSERT_EQ(g1.size(), 1u);
  ASSERT_EQ(g2.size(), 1u);
  Node* neg = g1[0]->find("HipsMesh");
  Node* pos = g2[0]->find("HipsMesh");
  ASSERT_TRUE(neg && pos);
  const float vN = ownVolume(*neg), vP = ownVolume(*pos);
  EXPECT_NEAR(g1[0]->getComponent<RigidBody>()->mass(), mass * vN / (vN + vP), 0.01f);
  EXPECT_NEAR(g2[0]->getComponent<RigidBody>()->mass(), mass * vP / (vN + vP), 0.01f);
}

}  // namespace
}  // namespace arc::test
