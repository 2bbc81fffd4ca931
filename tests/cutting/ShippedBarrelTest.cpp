// Barrels of the shipped levels go off when a shuriken hits them and blow up the guards around
// them; the shipped barrel weighs its own mass wherever it stands.
#include <cstdio>

#include "HitFixture.h"
#include "game/cutting/Barrel.h"
#include "platform/core/Assets.h"

namespace arc::test {
namespace {

constexpr float kReach = 7.5f;  // the blast sphere, 1 m above the barrel

class ShippedBarrel : public HitFixture {
 protected:
  void TearDown() override {
    HitFixture::TearDown();
    SceneController::level = 0;
  }

  Node* loadLevel(int level, int seed) {
    scene = &engine.resetScene();
    random().seed(uint64_t(seed));
    Node* playerNode = scene->createNode("Player");
    playerNode->setActive(false);
    player = playerNode->addComponent<PlayerController>();
    setMode(Mode::Trajectory);
    poolHolder = scene->createNode("ShurikenPool");
    fillPool(2);
    SceneController::level = level;
    char path[64];
    std::snprintf(path, sizeof path, "levels/level%02d.json", level);
    std::string error;
    Node* tpl = Assets::instance().loadTemplate(path, error);
    EXPECT_NE(tpl, nullptr) << error;
    return tpl ? scene->instantiate(*tpl) : nullptr;
  }
  std::vector<Barrel*> barrels() const { return scene->findAll<Barrel>(); }

  // Enemies whose whole-body volumes lie well inside the blast of a barrel at `at`.
  std::vector<Ref<EnemyController>> guardsAround(const Vec3& at) const {
    std::vector<Ref<EnemyController>> out;
    for (EnemyController* e : scene->findAll<EnemyController>())
      if (distance(e->node().position() + Vec3(0, 0.9f, 0), at + Vec3(0, 1, 0)) < kReach - 0.5f)
        out.emplace_back(e);
    return out;
  }
};

TEST_F(ShippedBarrel, AThrowAtEachBarrelOfLevelsFiveToEightSetsItOffAndKillsItsGuards) {
  for (int level = 5; level <= 8; ++level) {
    int barrelsHit = 0;
    for (int seed = 1; seed <= 40 && barrelsHit < 2; ++seed) {
      ASSERT_NE(loadLevel(level, seed), nullptr);
      frames(60);  // barrels and guards settle where their inserts put them
      for (Barrel* b : barrels()) {
        Ref<Barrel> barrel(b);
        const Vec3 at = b->node().position();
        const auto guards = guardsAround(at);
        for (EnemyController* e : scene->findAll<EnemyController>())
          e->PC = player;
        // Straight down onto the lid, as a throw from a raised waypoint would come in.
        ASSERT_NE(shoot(Throw{0, 0, 3, 3, 4}, at + Vec3(0, 3.5f, 0),
                        fromToRotation(Vec3(0, 0, 1), Vec3(0, -1, 0))),
                  nullptr);
        frames(20);
        EXPECT_TRUE(!barrel || barrel->exploded)
            << "level " << level << " seed " << seed << ": barrel at " << at.x << "," << at.y << ","
            << at.z << " did not go off";
        for (const Ref<EnemyController>& g : guards)
          EXPECT_TRUE(isDead(g)) << "level " << level << " seed " << seed << ": guard survived";
        ++barrelsHit;
        frames(60);  // the spent shuriken comes back to the pool
      }
    }
    EXPECT_GE(barrelsHit, 2) << "level " << level << " never shows a barrel";
  }
}

TEST_F(ShippedBarrel, StandingOnARaisedLedgeItKeepsItsOwnMass) {
  Node* level = loadLevel(7, 1);
  ASSERT_NE(level, nullptr);
  Node* ledge = level->findDeep("Ledge1");  // the raised ledge under level 7's first slot
  ASSERT_NE(ledge, nullptr);
  std::string error;
  Node* tpl = Assets::instance().loadTemplate("prefabs/barrel.json", error);
  ASSERT_NE(tpl, nullptr) << error;
  const float top = ledge->position().y + ledge->localScale().y * 0.5f;
  Node* n =
      scene->instantiate(*tpl, Vec3(ledge->position().x + 2, top, ledge->position().z), kIdentity);
  frames(30);
  auto* barrel = n->getComponent<Barrel>();
  EXPECT_NEAR(n->position().y, top, 0.05f) << "it stands on the ledge";
  EXPECT_NEAR(barrel->groundY, top, 0.02f);
  EXPECT_NEAR(barrel->RB->mass(), 16, 0.1f);
}

}  // namespace
}  // namespace arc::test

namespace arc::test {
namespace {

// A shuriken that sticks into a tilted, stretched road of a shipped level stays exactly where
// it hit, at its own size and undistorted, while it shrinks away.
TEST_F(ShippedBarrel, AShurikenStuckInATiltedRoadStaysWhereItHitAtItsOwnSize) {
  Node* level = loadLevel(5, 1);
  ASSERT_NE(level, nullptr);
  Node* road = level->findDeep("Road1");
  ASSERT_NE(road, nullptr);
  const Vec3 onRoad = road->position();
  ShurikenController* s = shoot(Throw{0, 0, 4, 4, 4}, onRoad + Vec3(0.5f, 3, -2),
                                fromToRotation(Vec3(0, 0, 1), normalize(Vec3(-0.5f, -3, 2))));
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 60 && s->flying; ++i)
    frames(1);
  ASSERT_FALSE(s->flying) << "it never stuck";
  const Vec3 stuckAt = s->node().position();
  const float size = s->node().localScale().x;
  frames(20);
  EXPECT_LT(distance(s->node().position(), stuckAt), 1e-3f) << "it moved after sticking";
  const Mat3 m(s->node().localToWorld());
  const Vec3 x = m[0], y = m[1], z = m[2];
  EXPECT_NEAR(glm::length(x), size, 1e-3f) << "drawn at another size";
  EXPECT_NEAR(glm::length(y), size, 1e-3f);
  EXPECT_NEAR(glm::length(z), size, 1e-3f);
  EXPECT_NEAR(dot(normalize(x), normalize(y)), 0, 1e-3f) << "drawn sheared";
  EXPECT_NEAR(dot(normalize(y), normalize(z)), 0, 1e-3f);
  EXPECT_NEAR(dot(normalize(x), normalize(z)), 0, 1e-3f);
}

}  // namespace
}  // namespace arc::test

namespace arc::test {
namespace {

// The trap's log, let go, lands on a shipped barrel standing below it and sets it off: the kill
// part reaches the barrel through the collider it lands on.
TEST_F(ShippedBarrel, AFallingTrapLogSetsOffTheBarrelBelow) {
  SceneController::level = 5;
  std::string error;
  Node* trapTpl = Assets::instance().loadTemplate("prefabs/inserts/trap_log.json", error);
  ASSERT_NE(trapTpl, nullptr) << error;
  Node* barrelTpl = Assets::instance().loadTemplate("prefabs/barrel.json", error);
  ASSERT_NE(barrelTpl, nullptr) << error;
  Node* ground = scene->createNode("Ground");
  ground->setPosition(Vec3(0, -0.5f, 10));
  ground->addComponent<BoxCollider>()->size = Vec3(20, 1, 20);
  Node* trap = scene->instantiate(*trapTpl, Vec3(0, 0, 10), kIdentity);
  trap->setActive(true);
  Ref<Barrel> barrel(
      scene->instantiate(*barrelTpl, Vec3(0, 0, 10), kIdentity)->getComponent<Barrel>());
  frames(90);
  ASSERT_TRUE(barrel);
  EXPECT_FALSE(barrel->exploded) << "the hanging log leaves the barrel be";
  trap->findDeep("Log")->getComponent<RigidBody>()->setConstraints(kConstraintsNone);
  frames(60);
  EXPECT_TRUE(!barrel || barrel->exploded);
}

}  // namespace
}  // namespace arc::test
