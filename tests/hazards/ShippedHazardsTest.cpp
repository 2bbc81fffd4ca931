// The shipped trap and building inserts: trap parts are held until balloons release them, and
// released trap parts and building pieces kill the enemies they fall onto.
#include "game/cutting/KillPart.h"
#include "game/enemies/BuildController.h"
#include "game/ropes/TrapMassFixer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/hazards/HazardsFixture.h"

namespace arc::test {
namespace {

class ShippedHazards : public HazardsFixture {
 protected:
  // The level is static and outlives the fixture, so the 5 that insert() sets would otherwise leak
  // into later tests.
  void TearDown() override {
    HazardsFixture::TearDown();
    SceneController::level = 0;
  }
  // Puts a live copy of an insert into the scene. A failed load is recorded as a test failure and
  // returned as null, because a fatal assertion cannot be used in a function that returns a value;
  // callers must check the result. The level is set first so that it already holds while the copy
  // is made.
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
  // Held as Refs because the list is read again after more frames, when an enemy may have been
  // destroyed.
  std::vector<Ref<EnemyController>> enemies() const {
    std::vector<Ref<EnemyController>> out;
    for (EnemyController* e : scene->findAll<EnemyController>())
      out.emplace_back(e);
    return out;
  }
  // A destroyed enemy counts as dead. An empty list also gives true, so a caller must first make
  // sure that it holds enemies.
  static bool allDead(const std::vector<Ref<EnemyController>>& list) {
    for (const Ref<EnemyController>& e : list)
      if (e && !e->dead) return false;
    return true;
  }
};

// The part name both finds the node and becomes the test's name suffix, so it must stay letters,
// digits or underscores.
struct TrapCase {
  const char* insert;
  const char* part;
};

// The fixture already derives from the test base class, so the parameter comes in through the
// interface class; TestWithParam would bring in a second base.
class ShippedTrap : public ShippedHazards, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(ShippedTrap, HeldUntilASecondBalloonThenLightAndFreeAndItsDetectorGoesOff) {
  Node* root = insert(GetParam().insert);
  ASSERT_NE(root, nullptr);
  Node* part = root->findDeep(GetParam().part);
  ASSERT_NE(part, nullptr);
  auto* fixer = part->getComponent<TrapMassFixer>();
  ASSERT_NE(fixer, nullptr);
  ASSERT_NE(part->getComponent<KillPart>(), nullptr);
  Node* detector = part->find("Detector");
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->layer(), 26) << "the player faces the trap with its guards";
  const Vec3 start = part->position();
  frames(120);  // past the kill part's one-second hold
  EXPECT_LT(distance(part->position(), start), 1e-3f) << "the frozen part hangs still";
  Node* first = scene->createNode("Balloon");
  Node* second = scene->createNode("Balloon");
  fixer->AddObject(first);
  frames(30);
  EXPECT_LT(distance(part->position(), start), 1e-3f) << "one balloon holds it down";
  // The checks that follow run without a frame in between: the second balloon must release the
  // part within this call. The detector gets 90 frames to go off.
  fixer->AddObject(second);
  EXPECT_TRUE(fixer->triggered);
  EXPECT_LT(fixer->RB->mass(), 10) << "light enough for the balloons";
  EXPECT_EQ(fixer->RB->constraints(), kConstraintsNone) << "released";
  EXPECT_FALSE(fixer->RB->isKinematic());
  frames(90);
  EXPECT_FALSE(detector->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTrap,
                         ::testing::Values(TrapCase{"prefabs/inserts/trap_log.json", "Log"},
                                           TrapCase{"prefabs/inserts/trap_spikes.json", "Boulder"}),
                         [](const auto& info) { return std::string(info.param.part); });

TEST_F(ShippedHazards, TheLogFreedByABlastFallsOnItsGuardsAndKillsThem) {
  Node* root = insert("prefabs/inserts/trap_log.json");
  ASSERT_NE(root, nullptr);
  frames(90);
  const auto guards = enemies();
  // Stops here on a wrong count, since an empty list would pass the final check without a kill.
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
  // Disabled, so the holder can carry a collider without getting in the way of the falling pieces.
  holder->addComponent<BoxCollider>()->setEnabled(false);
  Node* root = insert(GetParam().insert);
  ASSERT_NE(root, nullptr);
  EnemyController* victim = spawnEnemy(GetParam().under);
  ASSERT_NE(victim, nullptr);
  Ref<EnemyController> ref(victim);
  // The control run: the enemy must outlive these frames under the standing building, or its later
  // death would say nothing about the release.
  frames(60);
  EXPECT_TRUE(ref && !ref->dead) << "a standing building kills nobody";
  auto* building = root->getComponentInChildren<BuildController>();
  ASSERT_NE(building, nullptr);
  building->Release(building->node().child(0));
  frames(120);
  EXPECT_TRUE(!ref || ref->dead);
}

// The prefix "prefabs/inserts/building_" is 25 characters long, so the three taken after it name
// the tests "hut" and "tow". A new case needs the same prefix and a different three letters.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedBuilding,
    ::testing::Values(BuildingCase{"prefabs/inserts/building_hut.json", Vec3(0, 0, -0.8f)},
                      BuildingCase{"prefabs/inserts/building_tower.json", Vec3(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.insert).substr(25, 3); });

}  // namespace
}  // namespace arc::test
