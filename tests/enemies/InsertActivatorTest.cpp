// Insertion slots: which inserts each level may receive, the scene-wide counters, and how the
// chosen insert is put in place.
#include <map>
#include <set>

#include "tests/enemies/PopulationFixture.h"

namespace arc::test {
namespace {

// Fills slots with inserts drawn from four pools and checks which template was copied under each
// slot. The level decides which pools and templates are open, and two static values shared by the
// slots of a scene, a count of simple inserts and a flag for the animal insert, narrow the choice
// for later slots. A slot makes its choice during the first frame after it is added, so pools,
// level and static values must be set before that frame.
class InsertActivatorTest : public PopulationTest {
 protected:
  Node* simpleA = nullptr;
  Node* simpleBarrel = nullptr;
  Node* trap = nullptr;
  Node* building = nullptr;
  Node* animals = nullptr;

  void SetUp() override {
    PopulationTest::SetUp();
    simpleA = insertTemplate("SimpleA");
    simpleBarrel = insertTemplate("SimpleBarrel", "withBarrel");
    trap = insertTemplate("Trap");
    building = insertTemplate("Building");
    animals = insertTemplate("Animals", "withAnimal");
  }

  // Apart from the simple ones, each pool holds a single template, so the name of the placed
  // insert tells which pool was drawn. Callers may still replace the pools before the next frame.
  InsertActivator* addSlot(Vec3 at = Vec3(0), Quat rotation = kIdentity) {
    Node* slot = scene->createNode("Slot");
    slot->setPosition(at);
    slot->setRotation(rotation);
    auto* activator = slot->addComponent<InsertActivator>();
    activator->allInserts = {Ref<Node>(simpleA), Ref<Node>(simpleBarrel)};
    activator->trapInserts = {Ref<Node>(trap)};
    activator->buildingInserts = {Ref<Node>(building)};
    activator->animalInserts = {Ref<Node>(animals)};
    return activator;
  }

  // An empty string means that the slot stayed empty, which is what level 1 expects.
  static std::string placedName(InsertActivator* slot) {
    Node& n = slot->node();
    return n.childCount() == 0 ? "" : n.child(0)->name;
  }
};

TEST_F(InsertActivatorTest, CandidatesFollowTheLevel) {
  const std::map<int, std::set<std::string>> expected{
      {1, {""}},
      {2, {"SimpleA"}},
      {3, {"SimpleA", "Building"}},
      {4, {"SimpleA", "Trap", "Building"}},
      {5, {"SimpleA", "Trap", "Building"}},
      {6, {"SimpleA", "SimpleBarrel", "Trap", "Building", "Animals"}},
  };
  for (const auto& [level, names] : expected) {
    SceneController::level = level;
    std::set<std::string> seen;
    // The draw is random, so many trials are needed before every permitted insert has turned up.
    // Comparing whole sets then catches both a forbidden insert and one that never appears.
    for (int trial = 0; trial < 150; ++trial) {
      newScene();
      InsertActivator* slot = addSlot();
      frame();
      seen.insert(placedName(slot));
    }
    EXPECT_EQ(seen, names) << "level " << level;
  }
}

TEST_F(InsertActivatorTest, AfterTwoSimpleInsertsOnlySpecialOnesFollowAndOneAnimalInsert) {
  SceneController::level = 7;
  for (int trial = 0; trial < 60; ++trial) {
    // Each trial needs a new scene, because counts left from the last one would shut out simple
    // inserts from the start.
    newScene();
    std::vector<InsertActivator*> slots;
    for (int i = 0; i < 6; ++i)
      slots.push_back(addSlot(Vec3(float(i) * 10, 0, 0)));
    frame();
    int simpleCount = 0, animalCount = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      const std::string name = placedName(slots[i]);
      ASSERT_FALSE(name.empty());
      const bool isSimple = name == "SimpleA" || name == "SimpleBarrel";
      if (isSimple) {
        ++simpleCount;
        // Checked as the slots are walked in the order they were added, so a failure names the
        // first slot that took a third simple insert.
        EXPECT_LE(simpleCount, 2) << "slot " << i << " trial " << trial;
      }
      if (name == "Animals") ++animalCount;
    }
    EXPECT_LE(animalCount, 1);
    // Plain and barrel inserts share the one counter, and the static values must agree with what
    // was really placed.
    EXPECT_EQ(InsertActivator::simple, simpleCount);
    EXPECT_EQ(InsertActivator::spawnedAnimal, animalCount == 1);
  }
}

TEST_F(InsertActivatorTest, AnAnimalInsertPlacedEarlierKeepsAnimalsOutOfLaterSlots) {
  SceneController::level = 9;
  InsertActivator::spawnedAnimal = true;
  for (int trial = 0; trial < 100; ++trial) {
    // All trials share one scene, since a new one would clear the flag set above. The slots stand
    // 10 m apart to keep their inserts separate.
    InsertActivator* slot = addSlot(Vec3(float(trial) * 10, 0, 0));
    frame();
    EXPECT_NE(placedName(slot), "Animals");
  }
}

TEST_F(InsertActivatorTest, UnfitDataTakesTheFirstDrawInsteadOfHanging) {
  SceneController::level = 4;
  InsertActivator* onlyBarrels = addSlot();
  onlyBarrels->allInserts = {Ref<Node>(simpleBarrel)};
  onlyBarrels->trapInserts.clear();
  onlyBarrels->buildingInserts.clear();
  // Nothing on offer is acceptable now: barrels are not yet allowed at level 4 and the limit of
  // two simple inserts is reached. With a single template in the pools, the fallback has only one
  // possible result.
  InsertActivator::simple = 2;
  frame();
  EXPECT_EQ(placedName(onlyBarrels), "SimpleBarrel");
}

TEST_F(InsertActivatorTest, TheInsertIsActivatedInPlaceWithTheComparisonPoint) {
  SceneController::level = 2;
  Node* enemy = enemyTemplate("Grunt");
  auto* point = std::make_unique<Node>("EnemyPoint").release();
  point->tag = "EnemyPoint";
  point->setLocalPosition(Vec3(1, 0, 0));
  // Ownership of the point passes to the template here; until this line only the raw pointer holds
  // it.
  simpleA->addChild(std::unique_ptr<Node>(point));
  controllerOf(simpleA).allEnemies = {Ref<Node>(enemy)};
  Node* comparer = scene->createNode("Waypoint");

  // A quarter turn about the up axis takes the point's local (1, 0, 0) to (0, 0, -1), so the enemy
  // is expected at (5, 0, 3 - 1), that is (5, 0, 2).
  InsertActivator* slot = addSlot(Vec3(5, 0, 3), angleAxis(90, kUp));
  slot->allInserts = {Ref<Node>(simpleA)};
  slot->posComparer = Ref<Node>(comparer);
  frame();

  ASSERT_EQ(slot->node().childCount(), 1u);
  Node* insert = slot->node().child(0);
  EXPECT_TRUE(insert->activeInHierarchy());
  EXPECT_EQ(insert->localPosition(), Vec3(0));
  EXPECT_EQ(insert->localRotation(), kIdentity);
  // The insert must receive the slot's comparison point and not keep the template's own empty one.
  EXPECT_EQ(insert->getComponent<InsertController>()->posComparer.get(), comparer);
  // The insert ran its own setup: its point, turned with the slot, got an enemy.
  ASSERT_EQ(enemies().size(), 1u);
  const Vec3 at = enemies()[0]->node().position();
  EXPECT_NEAR(at.x, 5, 1e-4f);
  EXPECT_NEAR(at.z, 2, 1e-4f);
  EXPECT_FALSE(simpleA->activeSelf()) << "the template itself stays stored inactive";
}

// Static values outlive a scene, so a new level would inherit the old counts without this reset.
// The test uses no fixture and runs no frame, which shows that adding the component is enough by
// itself.
TEST(InsertActivatorStatics, ASceneControllerResetsThemOnCreation) {
  log::setStderr(false);
  Engine engine;
  Scene& scene = engine.resetScene();
  InsertActivator::simple = 2;
  InsertActivator::spawnedAnimal = true;
  scene.createNode("Game")->addComponent<SceneController>();
  EXPECT_EQ(InsertActivator::simple, 0);
  EXPECT_FALSE(InsertActivator::spawnedAnimal);
}

}  // namespace
}  // namespace arc::test
