// Inserts filling their points: template pools, armed enemies, platforms, trap guards, the
// barrel replacement, animals and the clear-line check.
#include <map>
#include <set>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/enemies/PopulationFixture.h"

namespace arc::test {
namespace {

// Builds insert templates with known points, pools and limits, places clones of them in a scene,
// steps a frame so that they fill, and reads the enemies back. Templates live outside the scene,
// so one insert can serve many trials while newScene() drops the previous clones. The static
// SceneController::level is set before the frame that fills an insert. The base SetUp seeds the
// random generator and newScene() does not, so trials differ while a run stays repeatable.
class InsertControllerTest : public PopulationTest {
 protected:
  std::vector<Ref<Node>> grunts;
  void SetUp() override {
    PopulationTest::SetUp();
    for (const char* name : {"A", "B", "C"})
      grunts.push_back(Ref<Node>(enemyTemplate(name)));
  }

  // One enemy point per height, 4 apart along x, all drawing from the three grunts. The fixture
  // owns the returned template; changes made to its controller reach only the clones placed
  // afterwards.
  Node* filledInsert(std::vector<float> heights, int maxAxes = 2, bool hasTrap = false) {
    Node* t = insertTemplate("Insert", "Untagged", std::move(heights));
    controllerOf(t).allEnemies = grunts;
    controllerOf(t).maxAxes = maxAxes;
    controllerOf(t).hasTrap = hasTrap;
    return t;
  }

  int armedCount() const {
    int n = 0;
    for (EnemyController* e : enemies())
      n += e->hasAxe ? 1 : 0;
    return n;
  }

  // Runs the insert `trials` times, each in a fresh scene; returns the armed count per trial.
  std::vector<int> armedPerTrial(const Node& insert, int trials) {
    std::vector<int> counts;
    for (int i = 0; i < trials; ++i) {
      newScene();
      placeInsert(insert);
      frame();
      counts.push_back(armedCount());
    }
    return counts;
  }
};

// Six points draw from three templates, so the pool is used up exactly twice: points 0 to 2 must
// show three different names, and so must points 3 to 5.
TEST_F(InsertControllerTest, TemplatesRepeatOnlyAfterAllHaveBeenUsed) {
  SceneController::level = 2;
  Node* insert = filledInsert({0, 0, 0, 0, 0, 0});
  for (int trial = 0; trial < 30; ++trial) {
    newScene();
    placeInsert(*insert);
    frame();
    std::vector<std::string> names;
    for (EnemyController* e : enemies())
      names.push_back(e->node().name);
    ASSERT_EQ(names.size(), 6u);
    // Enemies are cloned point by point, so scene order is point order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 3).size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin() + 3, names.end()).size(), 3u);
  }
}

TEST_F(InsertControllerTest, ArmedEnemiesAreCappedByLevel) {
  struct Case {
    int level;
    int maxAxes;
    int mostArmed;  // never more than this in one insert
    int someArmed;  // and at least this many in some trial
  };
  const Case cases[] = {
      {3, 5, 0, 0},  // nobody is armed before level 4
      {8, 1, 0, 0},  // half of one rounds to zero
      {8, 2, 1, 1},  //
      {8, 3, 2, 2},  // half of three rounds to the even two
      {9, 2, 2, 2},  // from level 9 the full count
  };
  for (const Case& c : cases) {
    SceneController::level = c.level;
    Node* insert = filledInsert({0, 0, 0, 0, 0, 0}, c.maxAxes, true);
    // The highest count of 80 trials is tested from both sides: it must not pass the cap, yet must
    // reach it once, or too low a cap would go unnoticed.
    int most = 0;
    for (int armed : armedPerTrial(*insert, 80))
      most = std::max(most, armed);
    EXPECT_LE(most, c.mostArmed) << "level " << c.level << " maxAxes " << c.maxAxes;
    EXPECT_GE(most, c.someArmed) << "level " << c.level << " maxAxes " << c.maxAxes;
  }
}

TEST_F(InsertControllerTest, AxeChancesBesideATrapAndElsewhere) {
  SceneController::level = 10;
  for (bool hasTrap : {true, false}) {
    // With one point and a cap of 1, a trial arms nobody or one enemy, so the sum over the trials
    // is the number of armed trials.
    Node* insert = filledInsert({0}, 1, hasTrap);
    int armed = 0;
    const int trials = 1500;
    for (int n : armedPerTrial(*insert, trials))
      armed += n;
    const float expected = hasTrap ? 0.49f : 0.29f;
    // Over 1500 trials the standard error is about 0.013, so 0.04 is roughly three of them: wide
    // enough for chance, yet far below the 0.2 between the two cases.
    EXPECT_NEAR(float(armed) / trials, expected, 0.04f) << "hasTrap " << hasTrap;
  }
}

TEST_F(InsertControllerTest, PointHeightDecidesPlatformAndAxe) {
  SceneController::level = 12;
  // The heights sit in pairs around two limits: 0.4 and 0.6 around the platform limit of 0.5, 2.9
  // and 3.0 around the height where axes stop, with 3.0 itself already unarmed. A cap of 10 for
  // five points cannot be what leaves one unarmed.
  Node* insert = filledInsert({0.4f, 0.6f, 2.9f, 3.0f, 5.0f}, 10, true);
  std::map<float, int> armedAt;
  for (int trial = 0; trial < 100; ++trial) {
    newScene();
    placeInsert(*insert);
    frame();
    for (EnemyController* e : enemies()) {
      // The insert stands at height 0, so an enemy's world height is its point's local height and
      // can serve as the map key.
      const float h = e->node().position().y;
      EXPECT_EQ(e->onPlatform, h > 0.5f) << "height " << h;
      EXPECT_TRUE(e->tut);
      armedAt[h] += e->hasAxe ? 1 : 0;
    }
  }
  EXPECT_GT(armedAt[0.4f], 0);
  EXPECT_GT(armedAt[2.9f], 0);
  EXPECT_EQ(armedAt[3.0f], 0);
  EXPECT_EQ(armedAt[5.0f], 0);
}

TEST_F(InsertControllerTest, ReplaceableInsertGetsAtMostOneBarrelFromLevelFive) {
  Node* barrel = keep(std::make_unique<Node>("Barrel"));
  barrel->tag = "Barrel";
  Node* insert = filledInsert({0, 0, 0, 0, 0, 0, 0, 0});
  controllerOf(insert).replaceable = true;
  controllerOf(insert).barrel = Ref<Node>(barrel);
  for (int level : {4, 5}) {
    SceneController::level = level;
    int withBarrel = 0;
    for (int trial = 0; trial < 60; ++trial) {
      newScene();
      InsertController& placed = placeInsert(*insert);
      frame();
      const size_t barrels = scene->findAllWithTag("Barrel").size();
      ASSERT_LE(barrels, 1u);
      EXPECT_EQ(enemies().size() + barrels, 8u) << "the barrel's point gets no enemy";
      EXPECT_EQ(placed.replaced, barrels == 1);
      withBarrel += int(barrels);
    }
    if (level == 4) {
      EXPECT_EQ(withBarrel, 0);
    } else {
      // Four in five of 60 trials is about 48, so 20 leaves ample room for chance.
      EXPECT_GT(withBarrel, 20) << "about four in five inserts of eight points";
    }
  }
}

TEST_F(InsertControllerTest, AnimalPointsTakeAnimalsWithoutRepeats) {
  SceneController::level = 6;
  Node* insert = insertTemplate("Pen", "withAnimal");
  for (const char* name : {"Boar", "Wolf"}) {
    Node* animal = enemyTemplate(name);
    animal->getComponent<EnemyController>()->animal = true;
    controllerOf(insert).allAnimals.push_back(Ref<Node>(animal));
  }
  // Three points for two animals: the first two must differ and the third has to repeat one, so
  // only the first pair is compared.
  for (int i = 0; i < 3; ++i) {
    auto point = std::make_unique<Node>("AnimalPoint");
    point->tag = "AnimalPoint";
    point->setLocalPosition(Vec3(float(i) * 3, 0, 2));
    insert->addChild(std::move(point));
  }
  placeInsert(*insert, Vec3(10, 0, 0));
  frame();
  ASSERT_EQ(enemies().size(), 3u);
  EXPECT_NE(enemies()[0]->node().name, enemies()[1]->node().name);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(enemies()[i]->animal);
    // The insert's offset is added to the point's: point 1 is at (3, 0, 2) locally and its animal
    // at (13, 0, 2).
    EXPECT_EQ(enemies()[i]->node().position(), Vec3(10 + float(i) * 3, 0, 2));
    EXPECT_EQ(enemies()[i]->node().parent(), nullptr) << "clones are scene roots";
  }
}

TEST_F(InsertControllerTest, CheckDirLooksForEnemyBodiesAndBarrelsOnTheWay) {
  struct Case {
    const char* what;
    int layer;
    Vec3 at;
    bool blocked;
  };
  const Case cases[] = {
      {"an enemy body", 13, Vec3(0, 1.5f, 5), true},
      {"a barrel", 14, Vec3(0, 1.5f, 9), true},
      {"scenery", 0, Vec3(0, 1.5f, 5), false},
      {"a barrel past 10 m", 14, Vec3(0, 1.5f, 11), false},
      {"a barrel off the line", 14, Vec3(3, 1.5f, 5), false},
      {"a barrel behind", 14, Vec3(0, 1.5f, -4), false},
  };
  for (const Case& c : cases) {
    newScene();
    Node* comparer = scene->createNode("Waypoint");
    comparer->setPosition(Vec3(0, 7, 30));  // only its horizontal place counts
    Node* blocker = scene->createNode("Blocker");
    blocker->setLayer(c.layer);
    blocker->setPosition(c.at);
    // The radius counts at the 10 m limit: a barrel at 9 begins at 8.5 and is in reach, while one
    // at 11 begins at 10.5 and is not.
    blocker->addComponent<SphereCollider>()->radius = 0.5f;
    InsertController& insert = placeInsert(*insertTemplate("Insert"));
    insert.posComparer = Ref<Node>(comparer);
    Node* enemy = scene->createNode("Enemy");
    EXPECT_EQ(insert.CheckDir(*enemy), c.blocked) << c.what;
  }
}

}  // namespace
}  // namespace arc::test
