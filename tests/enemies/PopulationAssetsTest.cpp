// The shipped insert templates and the level templates' slots: what they hold, on which
// layers, and that levels fill and stay sound once populated.
#include <filesystem>
#include <functional>

#include "game/enemies/BuildController.h"
#include "platform/core/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/enemies/PopulationFixture.h"

namespace arc::test {
namespace {

// Loads the shipped templates from the asset folder and checks them in two ways. The insert
// templates are first examined as stored, node by node, without placing them in a scene.
// Afterwards inserts and whole levels are cloned into fresh scenes and run for some frames, so
// that enemies which die where they were put show up. SceneController::level is set before the
// frame that fills the inserts. The last test asks a placed insert whether the line from its enemy
// to a waypoint is blocked.
void forEachInTree(Node& n, const std::function<void(Node&)>& fn) {
  fn(n);
  for (const auto& child : n.children())
    forEachInTree(*child, fn);
}

class PopulationAssetsTest : public PopulationTest {
 protected:
  // A failed load is reported here but does not end the test, so callers must check the result for
  // null before using it.
  Node* load(const std::string& path) {
    std::string error;
    Node* n = Assets::instance().loadTemplate(path, error);
    EXPECT_TRUE(n) << error;
    return n;
  }
};

TEST_F(PopulationAssetsTest, InsertTemplatesAreStoredInactiveWithTheirPartsOnTheirLayers) {
  int inserts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ARC_ASSET_DIR) / "prefabs/inserts")) {
    const std::string file = "prefabs/inserts/" + entry.path().filename().string();
    Node* root = load(file);
    ASSERT_TRUE(root);
    // The folder also holds the barrel, which is no insert: it is checked for its layer alone and
    // left out of the count.
    if (root->name == "Barrel") {
      forEachInTree(*root, [&](Node& n) { EXPECT_EQ(n.layer(), 14) << file << " " << n.name; });
      continue;
    }
    ++inserts;
    EXPECT_FALSE(root->activeSelf()) << file;
    auto* controller = root->getComponent<InsertController>();
    ASSERT_TRUE(controller) << file;
    for (const Ref<Node>& enemy : controller->allEnemies)
      EXPECT_TRUE(enemy && enemy->getComponent<EnemyController>()) << file;
    int points = 0;
    for (const auto& child : root->children()) {
      if (child->compareTag("EnemyPoint") || child->compareTag("AnimalPoint")) ++points;
      if (child->getComponent<BuildController>()) {
        for (const auto& piece : child->children()) {
          EXPECT_EQ(piece->layer(), 18) << file << " " << piece->name;
          ASSERT_TRUE(piece->getComponent<RigidBody>()) << file << " " << piece->name;
          EXPECT_TRUE(piece->getComponent<RigidBody>()->isKinematic());
          EXPECT_TRUE(piece->getComponent<Collider>()) << file << " " << piece->name;
        }
      }
    }
    EXPECT_GE(points, 2) << file;
    // Only direct children are looked at, so an insert with a trap needs a layer 19 part directly
    // under its root.
    if (controller->hasTrap) {
      int trapParts = 0;
      for (const auto& child : root->children())
        trapParts += child->layer() == 19 ? 1 : 0;
      EXPECT_GT(trapParts, 0) << file;
    }
  }
  // Keeps the loop from passing on a folder with few or no inserts.
  EXPECT_GE(inserts, 6);
}

// Every insert, placed on flat ground at a level that arms and armours its enemies, stands
// still at load: no trap part falls, no guard is killed by its own insert.
TEST_F(PopulationAssetsTest, EveryInsertStandsOnFlatGroundWithoutKillingItsGuards) {
  SceneController::level = 12;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ARC_ASSET_DIR) / "prefabs/inserts")) {
    const std::string file = "prefabs/inserts/" + entry.path().filename().string();
    Node* insert = load(file);
    ASSERT_TRUE(insert);
    if (!insert->getComponent<InsertController>()) continue;  // the barrel template
    newScene();
    Node* ground = scene->createNode("Ground");
    ground->setPosition(Vec3(0, -0.5f, 0));
    // One unit thick and centred at -0.5, so the top face lies at height 0, where the insert is
    // placed.
    ground->addComponent<BoxCollider>()->size = Vec3(30, 1, 30);
    placeInsert(*insert);
    for (int i = 0; i < 150; ++i)
      frame();
    // Without this the check below would pass on an insert that never filled.
    EXPECT_FALSE(enemies().empty()) << file;
    for (EnemyController* e : enemies())
      EXPECT_FALSE(e->dead) << file << ": " << e->node().name << " died at load";
  }
}

TEST_F(PopulationAssetsTest, LevelSlotsFillAtEveryLevelWithSoundEnemies) {
  for (int number = 2; number <= 24; ++number) {
    char path[64];
    std::snprintf(path, sizeof path, "levels/level%02d.json", number);
    Node* levelTemplate = load(path);
    ASSERT_TRUE(levelTemplate);
    // Each template is tried under its own number and 24 higher, for example level02.json at
    // levels 2 and 26.
    for (int level : {number, number + 24}) {
      newScene();
      SceneController::level = level;
      Node* clone = scene->instantiate(*levelTemplate);
      // Counted after cloning but before the first frame, so enemies already in the template are
      // not credited to the slots.
      const size_t before = scene->findAllWithTag("Enemy").size();
      frame();
      Node* slots = clone->find("InsertSlots");
      ASSERT_TRUE(slots);
      int filled = 0;
      for (const auto& slot : slots->children()) {
        auto* activator = slot->getComponent<InsertActivator>();
        ASSERT_TRUE(activator) << path << " " << slot->name;
        EXPECT_TRUE(activator->posComparer) << path << " " << slot->name;
        // Exactly one child per slot, so counting the active first children counts the filled
        // slots.
        ASSERT_EQ(slot->childCount(), 1u) << path << " " << slot->name;
        filled += slot->child(0)->activeInHierarchy() ? 1 : 0;
      }
      EXPECT_EQ(filled, int(slots->childCount()));
      EXPECT_GT(scene->findAllWithTag("Enemy").size(), before) << path << " at " << level;
      for (int i = 0; i < 120; ++i)
        frame();
      for (EnemyController* e : enemies())
        EXPECT_FALSE(e->dead) << path << " at " << level << ": " << e->node().name << " at "
                              << e->node().position().y << " fell off its stand";
    }
  }
}

TEST_F(PopulationAssetsTest, AnEnemyDoesNotBlockItsOwnLineOfThrow) {
  SceneController::level = 12;
  Node* enemy = load("prefabs/enemy.json");
  ASSERT_TRUE(enemy);
  Node* insert = insertTemplate("Insert", "Untagged", {0});
  controllerOf(insert).allEnemies = {Ref<Node>(enemy)};
  Node* comparer = scene->createNode("Waypoint");
  comparer->setPosition(Vec3(0, 1.5f, 12));
  InsertController& placed = placeInsert(*insert);
  placed.posComparer = Ref<Node>(comparer);
  frame();
  ASSERT_EQ(enemies().size(), 1u);
  // The only enemy stands at the origin with nothing placed in front of it, so its own colliders
  // must not count as a block.
  EXPECT_FALSE(placed.CheckDir(enemies()[0]->node()));
  // At z 5 the second enemy stands between the first at z 0 and the waypoint at z 12.
  Node* other = scene->instantiate(*enemy, Vec3(0, 0, 5), kIdentity);
  frame();
  EXPECT_TRUE(placed.CheckDir(enemies()[0]->node()))
      << "another enemy in the line, " << other->name;
}

}  // namespace
}  // namespace arc::test
