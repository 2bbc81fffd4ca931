// What a blast reaches and how hard it throws it.
#include <algorithm>
#include <vector>

#include "game/enemies/AxeController.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/EnemyController.h"
#include "game/ropes/CreateRope.h"
#include "platform/physics/Collider.h"
#include "tests/cutting/BarrelFixture.h"

namespace arc::test {
namespace {

// The distance from the blast centre at which the push fades to nothing; it is larger than the
// reach that decides which bodies are pushed at all.
constexpr float kPushRadius = 8;
// The push direction is taken from a point this far below the centre, which tips throws upward.
// For a body at (2, 1, 1) and a blast at the origin, the direction is that of (2, 2.25, 1). The
// falloff still uses the true centre.
constexpr float kPushLift = 1.25f;

// The push as a multiple of the nominal strength: 0 when not pushed, else in [0.75, 1.25] when
// it points the right way.
float pushFactor(const RigidBody& body, Vec3 centre, float strength) {
  // Position and velocity must be read before another frame runs, since a body that has moved no
  // longer matches the distance and direction it was pushed with.
  const Vec3 p = body.worldCenterOfMass();
  // At (0, 1, 4) the distance is about 4.12, so the falloff is about 0.485 and a strength of 12
  // gives a nominal 5.8 m/s. Mass plays no part: strength is compared directly with speed.
  const float falloff = 1 - glm::length(p - centre) / kPushRadius;
  const Vec3 v = body.velocity();
  // A body at rest has to leave here, before its zero velocity is normalized. This also covers
  // bodies beyond 8 m, whose falloff would be negative.
  if (glm::length(v) < 1e-5f) return 0;
  const Vec3 dir = glm::normalize(p - (centre - kUp * kPushLift));
  EXPECT_GT(glm::dot(glm::normalize(v), dir), 0.9999f);
  return glm::length(v) / (strength * falloff);
}

class BlastTest : public BarrelFixture {
 protected:
  Barrel* barrel = nullptr;
  Vec3 centre{0};

  // A barrel held in place at the origin, with the scene built by `place` around it.
  template <class F>
  void blast(F place) {
    // The barrel exists before `place` runs, so the callback may refer to it, as the balloon test
    // does when it ties a rope to it.
    barrel = spawnBarrel(centre);
    // A failed assertion leaves only this function, not the calling test, and `place` is then
    // never run.
    ASSERT_TRUE(barrel);
    barrel->getComponent<RigidBody>()->setKinematic(true);
    place();
    frames(1);  // bodies join the world
    // No frame follows, so callers read the velocities exactly as the blast set them. A test that
    // checks for destroyed objects has to run a frame itself.
    barrel->Explode();
  }
};

TEST_F(BlastTest, LooseBodiesAreThrownWithFalloffInsideTheRaisedSphereOnly) {
  struct Spot {
    Vec3 at;
    bool pushed;
  };
  // The reach is 7.5 m around a point 1 m above the barrel; a ball of 0.2 m counts when it
  // touches it. The push itself fades over 8 m from the barrel.
  const Spot spots[] = {{{1.5f, 0.2f, 0}, true}, {{0, 1, 4}, true},      {{-5, 3, 2}, true},
                        {{0, 1, -7.6f}, true},   {{7.75f, 1, 0}, false}, {{0, -6.8f, 0}, false},
                        {{9, 0, 0}, false}};
  // Kept in the order of `spots`, so one index serves both. At the edge, the ball at z = -7.6 has
  // its near side 7.4 m from the raised point and counts, while the one at x = 7.75 begins at 7.55
  // m and does not. The ball at y = -6.8 is nearer to the barrel than that, but 7.6 m from the
  // raised point.
  std::vector<RigidBody*> balls;
  blast([&] {
    for (const Spot& s : spots)
      balls.push_back(ball(17, s.at));
  });
  std::vector<float> factors;
  for (size_t i = 0; i < balls.size(); ++i) {
    const float f = pushFactor(*balls[i], centre, 12);
    if (spots[i].pushed) {
      EXPECT_GE(f, 0.75f - 1e-4f) << i;
      EXPECT_LE(f, 1.25f + 1e-4f) << i;
      factors.push_back(f);
    } else {
      EXPECT_EQ(f, 0) << i;
    }
  }
  // Each push draws its own strength.
  std::sort(factors.begin(), factors.end());
  // std::unique compares neighbours only, hence the sort before it; it returns the end when no two
  // factors are equal.
  EXPECT_EQ(std::unique(factors.begin(), factors.end()), factors.end());
}

TEST_F(BlastTest, EachLayerIsThrownWithItsOwnStrength) {
  // kOwn puts collider and body on one node. The other two put the collider on a child and the
  // body on its root, so the blast has to find the body above the collider; kUnderEnemy also tags
  // that root "Enemy".
  enum Holder { kOwn, kParent, kUnderEnemy };
  struct Case {
    const char* what;
    int layer;
    Holder holder;
    float strength;  // 0: not pushed
  };
  const Case cases[] = {
      {"loose body part", 8, kOwn, 10},
      {"part of a corpse, body on the parent", 8, kParent, 10},
      {"part of a living enemy", 8, kUnderEnemy, 0},
      {"prop", 10, kOwn, 12},
      {"whole sliceable body", 16, kOwn, 15},
      {"loose body", 17, kOwn, 12},
      {"building piece", 18, kOwn, 10},
      {"trap part", 19, kOwn, 8},
      {"soft prop", 20, kOwn, 10},
      {"ground", 0, kOwn, 0},
      {"height probe ground", 12, kOwn, 0},
      {"barrel", 14, kOwn, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    RigidBody* pushedBody = nullptr;
    blast([&] {
      // About 2.45 m from the barrel, which gives a falloff near 0.69: a strength of 10 must yield
      // between about 5.2 and 8.7 m/s.
      const Vec3 at(2, 1, 1);
      if (c.holder == kOwn) {
        pushedBody = ball(c.layer, at);
        // Building pieces and trap parts stand locked until a blast frees them.
        pushedBody->setKinematic(true);
        pushedBody->setConstraints(kFreezeAll);
        if (c.layer != 18 && c.layer != 19) {
          pushedBody->setKinematic(false);
          pushedBody->setConstraints(kConstraintsNone);
        }
        return;
      }
      Node* root = scene->createNode("Root");
      root->setPosition(at);
      if (c.holder == kUnderEnemy) root->tag = "Enemy";
      pushedBody = root->addComponent<RigidBody>();
      pushedBody->setUseGravity(false);
      Node* part = scene->createNode("Part", root);
      part->setLayer(c.layer);
      part->addComponent<SphereCollider>()->radius = 0.2f;
    });
    // Cases that expect no push pass 1, so that an unexpected push shows up as a finite factor
    // instead of a division by zero.
    const float f = pushFactor(*pushedBody, centre, c.strength > 0 ? c.strength : 1);
    if (c.strength == 0) {
      EXPECT_EQ(f, 0) << c.what;
      continue;
    }
    EXPECT_GE(f, 0.75f - 1e-4f) << c.what;
    EXPECT_LE(f, 1.25f + 1e-4f) << c.what;
    // These two checks matter for layers 18 and 19, which began kinematic and frozen: the blast
    // has to unlock them as well as push them.
    EXPECT_FALSE(pushedBody->isKinematic()) << c.what;
    EXPECT_EQ(pushedBody->constraints(), kConstraintsNone) << c.what;
  }
}

TEST_F(BlastTest, BlowsUpEnemiesDronesAndThrownAxesInReach) {
  EnemyController* enemy = nullptr;
  EnemyController* farEnemy = nullptr;
  DroneController* drone = nullptr;
  AxeController* axe = nullptr;
  Ref<Node> droneNode, droneMesh, axeNode, axeMesh;
  slab(0, 0, Vec3(60, 1, 60));
  barrel = spawnBarrel(centre);
  ASSERT_TRUE(barrel);
  Node* e = spawn("prefabs/enemy.json", Vec3(3, 0, 0));
  // At 12 m this enemy is outside the 7.5 m reach and serves as the control.
  Node* far = spawn("prefabs/enemy.json", Vec3(0, 0, 12));
  Node* d = spawn("prefabs/drone.json", Vec3(-2, 2.5f, 2));
  Node* a = spawn("prefabs/axe.json", Vec3(1, 1.5f, -2));
  ASSERT_TRUE(e && far && d && a);
  enemy = e->getComponent<EnemyController>();
  farEnemy = far->getComponent<EnemyController>();
  drone = d->getComponent<DroneController>();
  axe = a->getComponent<AxeController>();
  frames(1);
  d->setActive(true);  // the scene wakes the dormant drone
  axe->Throw();        // a flying axe: its collider is on
  frames(1);
  droneNode = d;
  // The mesh nodes are held separately because the drone and axe nodes are gone one frame after
  // the blast, and their `mesh` fields with them.
  droneMesh = drone->mesh;
  axeNode = a;
  axeMesh = axe->mesh;
  ASSERT_TRUE(droneMesh && axeMesh);
  auto* droneBody = droneMesh->getComponent<RigidBody>();
  auto* axeBody = axeMesh->getComponent<RigidBody>();

  barrel->Explode();
  EXPECT_TRUE(enemy->dead);
  EXPECT_FALSE(farEnemy->dead);
  EXPECT_FALSE(droneBody->isKinematic());
  const float droneFactor = pushFactor(*droneBody, centre, 15);
  EXPECT_GE(droneFactor, 0.75f - 1e-4f);
  EXPECT_LE(droneFactor, 1.25f + 1e-4f);
  // Only a minimum speed is asked of the axe, with no check of strength or direction.
  EXPECT_GT(glm::length(axeBody->velocity()), 0.5f);
  frames(1);
  EXPECT_FALSE(droneNode);
  EXPECT_FALSE(axeNode);
  ASSERT_TRUE(droneMesh);
  // The mesh survives its drone because it has been detached to the scene root.
  EXPECT_EQ(droneMesh->parent(), nullptr);
  EXPECT_EQ(SceneController::kills, 2);  // the enemy and the drone
}

TEST_F(BlastTest, PopsOnlyTheBalloonsThatHoldABarrel) {
  struct Tied {
    Ref<Node> assembly, balloon;
  };
  Tied onBarrel, onProp, farOnBarrel;
  Node* prop = nullptr;
  // Balloon and rope are siblings under one assembly, and only the rope knows the load, so the
  // blast must get from the balloon it touches to the rope beside it.
  auto tie = [&](Node& load, Vec3 at) {
    Node* assembly = scene->createNode("BalloonAssembly");
    Node* b = scene->createNode("Balloon", assembly);
    b->setLayer(23);
    b->setPosition(at);
    b->addComponent<SphereCollider>()->radius = 0.4f;
    Node* ropeNode = scene->createNode("Rope", assembly);
    ropeNode->addComponent<CreateRope>()->attachObject = &load;
    return Tied{assembly, b};
  };
  blast([&] {
    prop = scene->createNode("Prop");
    prop->setLayer(10);
    // The prop itself is far out of reach; only its balloon is near. With the third set, whose
    // load is a barrel but whose balloon is 20 m away, this shows that both the balloon's place
    // and the kind of load count.
    prop->setPosition(Vec3(0, 0, 30));
    Barrel* other = spawnBarrel(Vec3(0, 0, 40));
    other->getComponent<RigidBody>()->setKinematic(true);
    onBarrel = tie(barrel->node(), Vec3(0, 3, 0));
    onProp = tie(*prop, Vec3(1, 3, 0));
    farOnBarrel = tie(other->node(), Vec3(0, 3, 20));
  });
  frames(1);
  // The whole assembly goes, rope included, not just the balloon that was hit.
  EXPECT_FALSE(onBarrel.assembly);
  EXPECT_TRUE(onProp.assembly);
  EXPECT_TRUE(farOnBarrel.assembly);
}

}  // namespace
}  // namespace arc::test
