// Deaths: the ragdoll, the head and leg rules, balloons, platforms, blasts and trunk splits.
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/enemies/EnemyFixture.h"

namespace arc::test {
namespace {

using EnemyDeathTest = EnemyFixture;

// Collected afresh at each call, because deaths remove bodies and an older list could hold
// dangling pointers.
std::vector<RigidBody*> bodiesOf(Node& root) {
  std::vector<RigidBody*> out;
  root.getComponentsInChildren(out);  // the active limbs (a hidden axe is not one)
  return out;
}

// Alive, the limbs are kinematic and follow the animation; death hands them over to physics. The
// second Die and the late DestroyItself come in the same frame, while the controller still exists,
// so it is the dead state that must keep the count at 1.
TEST_F(EnemyDeathTest, DyingTurnsTheBodyIntoARagdollAndCountsTheKillOnce) {
  EnemyController* enemy = spawn(Vec3(0, 0, 10));
  frames(2);
  Node& root = enemy->node();
  ASSERT_GE(bodiesOf(root).size(), 12u);
  for (RigidBody* b : bodiesOf(root)) {
    if (b != enemy->RB.get()) {
      EXPECT_TRUE(b->isKinematic()) << b->node().name;
    }
  }
  // Copied before the death because the controller that holds them is gone afterwards. A Ref reads
  // as false once its node is destroyed, which makes the later checks possible.
  const Ref<Node> detection = enemy->detectionCol, whole = enemy->bigCol, whole2 = enemy->bigCol2;
  ASSERT_TRUE(detection && whole && whole2);

  enemy->Die();
  enemy->Die();
  enemy->DestroyItself();  // too late: already dead
  EXPECT_EQ(SceneController::kills, 1);
  EXPECT_EQ(root.name, "cutOff");
  EXPECT_EQ(root.tag, "Untagged");
  for (RigidBody* b : bodiesOf(root))
    EXPECT_FALSE(b->isKinematic()) << b->node().name;
  // Removals take effect at the end of the frame, so one must run before the nodes and components
  // can be seen to be gone.
  frames(1);
  EXPECT_FALSE(detection);
  EXPECT_FALSE(whole);
  EXPECT_FALSE(whole2);
  EXPECT_EQ(root.getComponent<Animator>(), nullptr);
  EXPECT_EQ(root.getComponent<EnemyController>(), nullptr);
  EXPECT_EQ(SceneController::kills, 1);

  // The limbs fall under gravity, held together by their joints.
  Node* head = root.findDeep("Head");
  Node* chest = root.findDeep("Chest");
  const float headY = head->position().y;
  // Taken before the fall as the reference length: the head must drop while staying within 5 cm of
  // this distance from the chest.
  const float neck = distance(head->position(), chest->position());
  frames(90);
  EXPECT_LT(head->position().y, headY - 0.5f);
  EXPECT_NEAR(distance(head->position(), chest->position()), neck, 0.05f);
}

TEST_F(EnemyDeathTest, LosingTheHeadOrBothLegsKillsOnTheNextTick) {
  struct Case {
    const char* what;
    bool head, left, right;
    bool dies;
  };
  const Case cases[] = {{"head gone", false, true, true, true},
                        {"both legs gone", true, false, false, true},
                        {"one leg gone", true, false, true, false},
                        {"whole", true, true, true, false}};
  for (const Case& c : cases) {
    SetUp();
    // A Ref and not a plain pointer, since a fatal frame destroys the controller; isDead then
    // counts the empty Ref as a death.
    const Ref<EnemyController> enemy = spawn(Vec3(0, 0, 30));
    frames(2);
    enemy->hasHead = c.head;
    enemy->hasLeftLeg = c.left;
    enemy->hasRightLeg = c.right;
    EXPECT_FALSE(enemy->dead) << c.what << ": nothing happens before the tick";
    frames(1);
    EXPECT_EQ(isDead(enemy), c.dies) << c.what;
    EXPECT_EQ(SceneController::kills, c.dies ? 1 : 0) << c.what;
  }
}

TEST_F(EnemyDeathTest, BalloonsKillAtThreeAndAnAnimalAtFive) {
  for (bool animal : {false, true}) {
    SetUp();
    const Ref<EnemyController> enemy =
        spawn(Vec3(0, 0, 30), [&](EnemyController& e) { e.animal = animal; });
    frames(1);
    const int lethal = animal ? 5 : 3;
    for (int n = 1; n <= lethal; ++n) {
      // Balloons are added one per frame, so each count gets its own tick and the test sees both
      // that one fewer is survived and that the exact number kills.
      enemy->attachedBalloons.emplace_back(scene->createNode("Balloon"));
      frames(1);
      EXPECT_EQ(isDead(enemy), n == lethal) << (animal ? "animal" : "human") << " with " << n;
    }
  }
}

TEST_F(EnemyDeathTest, InBalloonModeALeglessEnemyRaisesItsBalloonsLiftOnceAndLosesItsBody) {
  player->balloonControls = true;
  EnemyController* enemy = spawn(Vec3(0, 0, 30));
  frames(1);
  std::vector<BalloonSpy*> balloons;
  for (int i = 0; i < 2; ++i) {
    Node* b = scene->createNode("Balloon");
    balloons.push_back(b->addComponent<BalloonSpy>());
    enemy->attachedBalloons.emplace_back(b);
  }
  // Keeps its own handle on the root's body, because the enemy may not be touched once it has
  // died.
  const Ref<RigidBody> rootBody = enemy->RB;
  enemy->hasLeftLeg = enemy->hasRightLeg = false;
  // Three frames give a repeated raise time to show: once gives 10 x 1.33 = 13.3, twice would give
  // about 17.7.
  frames(3);
  for (BalloonSpy* b : balloons)
    EXPECT_FLOAT_EQ(b->maxForce, 10 * 1.33f);
  EXPECT_FALSE(rootBody);  // the root's body goes, so the balloons carry the limbs
  EXPECT_EQ(SceneController::kills, 1);
}

// The limit of 0.33 m holds in both directions: 0.3 is survived, while 0.34 up and 0.34 down both
// kill.
TEST_F(EnemyDeathTest, APlatformEnemyDiesOnceMovedAThirdOfAMetreFromItsHeight) {
  for (float lift : {0.3f, 0.34f, -0.34f}) {
    SetUp();
    Node* platformNode = scene->createNode("Platform");
    platformNode->setActive(false);
    const Ref<Node> platform = platformNode;
    const Ref<EnemyController> enemy = spawn(Vec3(0, 2, 30), [&](EnemyController& e) {
      e.onPlatform = true;
      e.platform = platform;
    });
    // The node outlives the controller after a death, so the limbs are reached through it later.
    Node& body = enemy->node();
    frames(1);
    EXPECT_TRUE(platform->activeSelf());
    EXPECT_TRUE(enemy->RB->useGravity());  // it can fall when the platform goes
    enemy->RB->setUseGravity(false);       // hold it still to move it by hand
    enemy->RB->setVelocity(Vec3(0));
    // The enemy was spawned at height 2, which is the height the lift is measured from.
    enemy->node().setPosition(Vec3(0, 2 + lift, 30));
    frames(1);
    const bool dies = std::abs(lift) >= 0.33f;
    EXPECT_EQ(isDead(enemy), dies) << lift;
    if (!dies) continue;
    frames(1);
    EXPECT_FALSE(platform) << "the platform goes with it";
    // Once dead, the limbs must have solid colliders, or they would fall through the floor.
    for (RigidBody* b : bodiesOf(body)) {
      if (auto* c = b->getComponent<Collider>()) {
        EXPECT_FALSE(c->isTrigger()) << b->node().name;
      }
    }
  }
}

TEST_F(EnemyDeathTest, ABlastPushesEveryLimbAwayAndKillsAndAddsImpulsesEvenAfterDeath) {
  EnemyController* enemy = spawn(Vec3(0, 0, 10));
  Node& body = enemy->node();
  frames(1);
  // The blast is at z = 7 and the enemy at z = 10, so away from it means a positive z velocity.
  const Vec3 blast(0, 0.5f, 7);  // in front of the enemy (toward the player)
  enemy->Die();
  enemy->Explode(blast);  // died earlier in the frame: the push still comes
  EXPECT_EQ(SceneController::kills, 1);
  for (RigidBody* b : bodiesOf(enemy->node())) {
    // The root's own body is skipped: it is removed at the end of this frame and is no limb.
    if (&b->node() == &enemy->node()) continue;
    EXPECT_FALSE(b->isKinematic());
    EXPECT_GT(b->velocity().z, 0.5f) << b->node().name << " pushed away from the barrel";
  }
  frames(1);
  EXPECT_EQ(body.getComponent<RigidBody>(), nullptr);
}

// Unlike Die, which leaves a ragdoll behind, this path destroys the whole root. Whichever call
// comes first settles the death, and the later ones add no kill.
TEST_F(EnemyDeathTest, ASplitTrunkCountsTheKillAndRemovesTheRemains) {
  EnemyController* enemy = spawn(Vec3(0, 0, 10));
  frames(1);
  const Ref<Node> root = &enemy->node();
  enemy->DestroyItself();
  enemy->DestroyItself();
  enemy->Die();
  EXPECT_EQ(SceneController::kills, 1);
  frames(1);
  EXPECT_FALSE(root);
}

}  // namespace
}  // namespace arc::test
