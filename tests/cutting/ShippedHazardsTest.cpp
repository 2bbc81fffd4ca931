// The shipped trap and building inserts: trap parts are held until balloons release them, and
// released trap parts and building pieces kill the enemies they fall onto.
#include <filesystem>

#include "game/cutting/KillPart.h"
#include "game/enemies/BuildController.h"
#include "game/enemies/InsertController.h"
#include "game/ropes/TrapMassFixer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/cutting/HazardsFixture.h"

namespace arc::test {
namespace {

class ShippedHazards : public HazardsFixture {
 protected:
  void TearDown() override {
    HazardsFixture::TearDown();
    SceneController::level = 0;
  }
  Node* insert(const std::string& file) {
    SceneController::level = 5;
    std::string error;
    Node* tpl = Assets::instance().loadTemplate(file, error);
    EXPECT_NE(tpl, nullptr) << error;
    if (!tpl) return nullptr;
    Node* n = scene->instantiate(*tpl);
    n->setActive(true);
    return n;
  }
  std::vector<Ref<EnemyController>> enemies() const {
    std::vector<Ref<EnemyController>> out;
    for (EnemyController* e : scene->findAll<EnemyController>())
      out.emplace_back(e);
    return out;
  }
  static bool allDead(const std::vector<Ref<EnemyController>>& list) {
    for (const Ref<EnemyController>& e : list)
      if (e && !e->dead) return false;
    return true;
  }
};

// Every trap insert that ships: each part that balloons can lift is held still until a second
// balloon, then light and free, and its detector goes off after it.
TEST_F(ShippedHazards, EveryTrapPartIsHeldUntilASecondBalloonThenFreeAndItsDetectorGoesOff) {
  int traps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ARC_ASSET_DIR) / "prefabs/inserts")) {
    const std::string file = "prefabs/inserts/" + entry.path().filename().string();
    scene = &engine.resetScene();
    player = addIdlePlayer(Vec3(0, 1.5f, -20));
    Node* root = insert(file);
    ASSERT_NE(root, nullptr) << file;
    auto* controller = root->getComponent<InsertController>();
    if (!controller || !controller->hasTrap) continue;
    ++traps;
    std::vector<TrapMassFixer*> parts = scene->findAll<TrapMassFixer>();
    ASSERT_FALSE(parts.empty()) << file << ": no part that balloons can lift";
    std::vector<Vec3> start;
    for (TrapMassFixer* part : parts) {
      EXPECT_NE(part->getComponent<KillPart>(), nullptr) << file << " " << part->node().name;
      Node* detector = part->node().find("Detector");
      ASSERT_NE(detector, nullptr) << file << " " << part->node().name;
      EXPECT_EQ(detector->layer(), 26) << "the player faces the trap with its guards";
      start.push_back(part->node().position());
    }
    frames(120);  // past the kill parts' one-second hold
    for (size_t i = 0; i < parts.size(); ++i) {
      TrapMassFixer& part = *parts[i];
      EXPECT_LT(distance(part.node().position(), start[i]), 1e-3f) << file << ": it hangs still";
      part.AddObject(scene->createNode("Balloon"));
      EXPECT_FALSE(part.triggered) << file << ": one balloon holds it down";
      part.AddObject(scene->createNode("Balloon"));
      EXPECT_TRUE(part.triggered) << file;
      EXPECT_LT(part.RB->mass(), 10) << file << ": light enough for the balloons";
      EXPECT_EQ(part.RB->constraints(), kConstraintsNone) << file << ": released";
      EXPECT_FALSE(part.RB->isKinematic()) << file;
    }
    frames(90);
    for (TrapMassFixer* part : parts)
      EXPECT_FALSE(part->node().find("Detector")->activeSelf()) << file;
  }
  EXPECT_GE(traps, 2);
}

TEST_F(ShippedHazards, TheLogFreedByABlastFallsOnItsGuardsAndKillsThem) {
  Node* root = insert("prefabs/inserts/trap_log.json");
  ASSERT_NE(root, nullptr);
  frames(90);
  const auto guards = enemies();
  ASSERT_EQ(guards.size(), 2u);
  EXPECT_FALSE(allDead(guards)) << "the hanging log harms nobody";
  // What a blast does to a trap part: every lock off, then it falls.
  root->findDeep("Log")->getComponent<RigidBody>()->setConstraints(kConstraintsNone);
  frames(60);
  EXPECT_TRUE(allDead(guards));
}

struct BuildingCase {
  const char* insert;
  Vec3 under;  // a spot below pieces that fall when the building comes apart
};

class ShippedBuilding : public ShippedHazards,
                        public ::testing::WithParamInterface<BuildingCase> {};

TEST_P(ShippedBuilding, ReleasedPiecesKillTheEnemyTheyFallOn) {
  Node* holder = scene->createNode("MaterialHolder");
  holder->addComponent<BoxCollider>()->setEnabled(false);
  Node* root = insert(GetParam().insert);
  ASSERT_NE(root, nullptr);
  EnemyController* victim = spawnEnemy(GetParam().under);
  ASSERT_NE(victim, nullptr);
  Ref<EnemyController> ref(victim);
  frames(60);
  EXPECT_TRUE(ref && !ref->dead) << "a standing building kills nobody";
  auto* building = root->getComponentInChildren<BuildController>();
  ASSERT_NE(building, nullptr);
  building->Release(building->node().child(0));
  frames(120);
  EXPECT_TRUE(!ref || ref->dead);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedBuilding,
    // The tower and the gate stand on their posts once released (released pieces meet each
    // other); balloons that carry a post off bring them down (tests/ropes).
    ::testing::Values(BuildingCase{"prefabs/inserts/building_hut.json", Vec3(0, 0, -0.8f)}),
    [](const auto& info) { return std::string(info.param.insert).substr(25, 3); });

}  // namespace
}  // namespace arc::test
