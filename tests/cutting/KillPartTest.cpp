// Heavy loose objects: held for a second, then falling; killing the enemies they land on and
// setting off barrels they land on.
#include <string>

#include "game/cutting/KillPart.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/cutting/HazardsFixture.h"

namespace arc::test {
namespace {

class KillPartTest : public HazardsFixture {
 protected:
  // A 40 kg crate; kinematic like a hanging or held load until the kill part lets it go.
  KillPart* crate(Vec3 at, bool building = false, bool pickedUp = false) {
    Node* n = scene->createNode("Crate");
    n->setActive(false);  // wakes once its designer values are in, as a loaded one would
    n->setPosition(at);
    n->setLayer(10);
    n->setLocalScale(Vec3(0.6f));
    auto* body = n->addComponent<RigidBody>();
    body->setMass(40);
    body->setKinematic(true);
    n->addComponent<BoxCollider>();
    auto* kill = n->addComponent<KillPart>();
    kill->building = building;
    kill->hasToBePickedUp = pickedUp;
    n->setActive(true);
    return kill;
  }
};

TEST_F(KillPartTest, DropsOneSecondAfterItAppearsUnlessItIsABuildingPiece) {
  KillPart* load = crate(Vec3(0, 5, 0));
  KillPart* piece = crate(Vec3(3, 5, 0), true);
  EXPECT_EQ(load->rb.get(), load->getComponent<RigidBody>());
  EXPECT_EQ(load->rb->sleepThreshold(), 0);
  frames(58);
  EXPECT_TRUE(load->rb->isKinematic());
  EXPECT_FLOAT_EQ(load->node().position().y, 5);
  frames(4);
  EXPECT_FALSE(load->rb->isKinematic());
  frames(30);
  EXPECT_LT(load->node().position().y, 4.5f);
  EXPECT_TRUE(piece->rb->isKinematic());
  EXPECT_FLOAT_EQ(piece->node().position().y, 5);
}

// Straight onto the head it meets the limbs and kills. (It passes through the whole-body
// colliders: they stand on the ground and meet no falling loads, so the limbs are what it hits.)
TEST_F(KillPartTest, ALoadThatFallsOnAnEnemyKillsIt) {
  for (Vec3 drop : {Vec3(0, 3.2f, 0), Vec3(0.1f, 3.2f, 0.1f)}) {
    SetUp();
    EnemyController* enemy = spawnEnemy(Vec3(0, 0, 0));
    crate(drop);
    frames(50);
    EXPECT_FALSE(enemy->dead) << "held for a second";
    Ref<EnemyController> alive = enemy;
    for (int i = 0; i < 90 && alive && !alive->dead; ++i)
      frames(1);
    EXPECT_TRUE(!alive || alive->dead) << "dropped at z " << drop.z;
    EXPECT_EQ(SceneController::kills, 1);
  }
}

TEST_F(KillPartTest, AnEnemyOnAPlatformSurvivesAFallingLoad) {
  EnemyController* enemy = spawnEnemy(Vec3(0, 0, 0), true);
  crate(Vec3(0, 3.2f, 0));
  frames(150);
  EXPECT_FALSE(enemy->dead);
}

// Each contact path and layer, with and without the picked-up rule. The enemy's root stands at
// height 0; the load is at `height`.
TEST_F(KillPartTest, WhichTouchesKill) {
  struct Case {
    const char* what;
    int layer;
    bool trigger;  // a trigger touch (the whole-body volumes) or a solid collision
    bool pickedUpRule, activated, onPlatform;
    float height;
    bool dies;
  };
  const Case cases[] = {
      {"limb hit", 8, false, false, false, false, 2, true},
      {"limb touch", 8, true, false, false, false, 2, true},
      {"whole body touch", 13, true, false, false, false, 2, true},
      {"whole body hit: not a limb", 13, false, false, false, false, 2, false},
      {"detection volume", 11, true, false, false, false, 2, false},
      {"on a platform", 13, true, false, false, true, 2, false},
      {"hanging, not yet lifted", 13, true, true, false, false, 2, false},
      {"lifted, at the same height", 13, true, true, true, false, 0.5f, false},
      {"lifted, under 0.9 m above", 8, false, true, true, false, 0.85f, false},
      {"lifted, dropped from above", 8, false, true, true, false, 1.2f, true},
      {"lifted, touching from above", 13, true, true, true, false, 1.2f, true},
  };
  for (const Case& c : cases) {
    SetUp();
    EnemyController* enemy = spawnEnemy(Vec3(0, 0, 0), c.onPlatform);
    frames(1);
    Node* part = scene->createNode("Part", &enemy->node());
    part->setLayer(c.layer);
    auto* collider = part->addComponent<BoxCollider>();
    KillPart* load = crate(Vec3(5, c.height, 0), false, c.pickedUpRule);
    load->activated = c.activated;
    if (c.trigger) {
      load->onTriggerEnter(*collider);
    } else {
      Collision hit;
      hit.collider = collider;
      hit.node = part;
      load->onCollisionEnter(hit);
    }
    EXPECT_EQ(enemy->dead, c.dies) << c.what;
  }
}

TEST_F(KillPartTest, SetsOffABarrelItLandsOnButNotOneItHitsFromBelow) {
  struct Case {
    const char* what;
    float startY, velocityY;
    bool pickedUpRule;
    int explosions;
  };
  const Case cases[] = {
      {"lands on it", 3, 0, false, 1},
      {"hits it from below", -1.5f, 8, false, 0},
      {"a load that must be picked up", 3, 0, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Node* barrelNode = scene->createNode("Barrel");
    barrelNode->setLayer(14);
    auto* barrelBody = barrelNode->addComponent<RigidBody>();
    barrelBody->setKinematic(true);
    barrelNode->addComponent<BoxCollider>();
    auto* barrel = barrelNode->addComponent<BarrelSpy>();
    KillPart* load = crate(Vec3(0, c.startY, 0), false, c.pickedUpRule);
    frames(61);  // let go
    load->rb->setUseGravity(c.velocityY == 0);
    load->rb->setVelocity(Vec3(0, c.velocityY, 0));
    frames(90);
    EXPECT_EQ(barrel->explosions, c.explosions) << c.what;
  }
}

}  // namespace
}  // namespace arc::test
