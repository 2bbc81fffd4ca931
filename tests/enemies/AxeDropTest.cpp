// Letting go, knocking down and blowing up: the held, flying and dropped states of the axe body,
// driven directly and through the enemy that holds it.
#include "game/enemies/EnemyController.h"
#include "tests/enemies/AxeFixture.h"

namespace arc::test {
namespace {

using AxeDropTest = AxeFixture;

// Checks an axe as it passes from held to let go and then to dropped or blown up. The axe node
// carries the flight, while its mesh child holds the body, the collider and the removal component.
// Throw() frees the body, and the separate thrown flag starts the flight. Caught() and Explode()
// clear that flag, detach the mesh and leave the axe node to go at the end of the frame. A frame
// runs after spawning so that the axe has found its mesh, body and player, and the later tests
// drive the same steps through an enemy.
TEST_F(AxeDropTest, AHeldAxeIsStillAndSolidOnlyOnceThrown) {
  AxeController* axe = spawnAxe(Vec3(0, 1.5f, 8), -kForward);
  frames(1);
  Node* mesh = axe->mesh.get();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name, "axeMesh");
  EXPECT_EQ(mesh->layer(), 27);
  EXPECT_EQ(axe->PC.get(), player);
  ASSERT_EQ(axe->RB.get(), mesh->getComponent<RigidBody>());
  auto* collider = mesh->getComponent<MeshCollider>();
  auto* destroyer = mesh->getComponent<AxeDestroy>();
  ASSERT_TRUE(collider && destroyer);
  EXPECT_FALSE(collider->enabled());
  EXPECT_FALSE(destroyer->activated);
  EXPECT_TRUE(axe->RB->isKinematic());
  EXPECT_EQ(axe->RB->sleepThreshold(), 0);

  axe->Throw();
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(destroyer->activated);
  EXPECT_FALSE(axe->RB->isKinematic());
  EXPECT_EQ(axe->RB->collisionDetection(), CollisionDetection::Continuous);
  EXPECT_FALSE(axe->RB->useGravity()) << "the flight, not gravity, carries it";
  const Vec3 start = mesh->position();
  frames(30);
  EXPECT_LT(distance(mesh->position(), start), 1e-4f) << "not thrown: it stays where it was let go";
}

TEST_F(AxeDropTest, AnAxeWithoutItsMeshOrBodyIsSkipped) {
  Node* bare = scene->createNode("BareAxe");
  bare->setPosition(Vec3(0, 1.5f, 5));
  // The component is added without the prefab, so its setup finds neither mesh nor body. Throwing,
  // flying and being caught must all cope with both handles empty.
  auto* axe = bare->addComponent<AxeController>();
  frames(1);
  EXPECT_FALSE(axe->mesh);
  EXPECT_FALSE(axe->RB);
  release(*axe);
  frames(1);
  Ref<Node> handle(bare);
  axe->Caught();
  EXPECT_FALSE(axe->thrown);
  frames(1);
  EXPECT_FALSE(handle) << "caught, the bare axe is removed at the end of the frame";
}

TEST_F(AxeDropTest, KnockedDownInFlightTheMeshTumblesOnWithTheFlight) {
  AxeController* axe = spawnAxe(Vec3(0, 3, 12), -kForward);
  axe->movementSpeed = 6;
  axe->rotationSpeed = 540;
  frames(1);
  axe->Throw();
  // The flag is set by hand instead of through release(), which would refit the spin. The speed
  // stays at 540, and the angular velocity check below relies on that.
  axe->thrown = true;
  frames(10);
  Ref<Node> axeNode = &axe->node();
  Ref<Node> mesh = axe->mesh;
  // The body belongs to the mesh, so this pointer outlives the axe node. The forward direction has
  // to be saved now because the node is gone a frame after the catch.
  RigidBody* body = axe->RB.get();
  const Vec3 forward = axeNode->forward();
  const Vec3 before = mesh->position();

  axe->Caught();
  EXPECT_FALSE(axe->thrown);
  EXPECT_EQ(mesh->parent(), nullptr);
  EXPECT_LT(distance(mesh->position(), before), 1e-5f) << "detached where it was";
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(body->constraints(), kConstraintsNone);
  EXPECT_LT(distance(body->velocity(), forward * 6.0f), 1e-3f);
  // The spin is positive about the axe's own x axis. The axe faces -z, so that axis points along
  // world -x and the sign flips; 540 degrees per second is about 9.42 radians.
  EXPECT_LT(distance(body->angularVelocity(), Vec3(-540 * kDegToRad, 0, 0)), 1e-3f);

  frames(1);
  EXPECT_FALSE(axeNode) << "the axe node goes at the end of the frame";
  ASSERT_TRUE(mesh);
  frames(20);
  // With the single frame above, 21 frames at 6 m/s make 2.1 m, just over the 2 m asked for.
  EXPECT_LT(mesh->position().z, before.z - 2) << "carried on by the flight";
  EXPECT_LT(mesh->position().y, before.y - 0.1f) << "falling";
  EXPECT_FALSE(player->dead) << "a dropped axe is harmless";
}

TEST_F(AxeDropTest, BlownUpTheAxeLosesItsFlightAndIsPushedFromTheBlast) {
  AxeController* axe = spawnAxe(Vec3(0, 3, 10), -kForward);
  axe->movementSpeed = 8;
  frames(1);
  release(*axe);
  frames(5);
  Ref<Node> axeNode = &axe->node();
  Ref<Node> mesh = axe->mesh;
  RigidBody* body = axe->RB.get();
  const Vec3 blast = mesh->position() + Vec3(2, -1, 0);
  // The centre of mass is read before the blast, since the push is worked out from where the body
  // was at that moment.
  const Vec3 p = body->worldCenterOfMass();

  axe->Explode(blast);
  EXPECT_FALSE(axe->thrown);
  EXPECT_EQ(mesh->parent(), nullptr);
  EXPECT_TRUE(mesh->getComponent<AxeDestroy>()->activated);
  // The push alone: away from a centre lowered by 1.25, weaker with distance over 8 m.
  const Vec3 away = glm::normalize(p - (blast - kUp * 1.25f));
  // The blast is about 2.24 m from the mesh. If the centre of mass lies at the mesh origin, the
  // falloff is about 0.72 and the speed must land between roughly 4.3 and 7.2 m/s.
  const float falloff = 1 - distance(p, blast) / 8;
  const Vec3 v = body->velocity();
  // The axe was flying along -z at 8 m/s. Any of that left in the body would pull the velocity off
  // this direction, so the match shows the flight was dropped and not added to the push.
  EXPECT_GT(dot(glm::normalize(v), away), 0.999f);
  EXPECT_GE(length(v), 8 * 0.75f * falloff - 1e-3f);
  EXPECT_LE(length(v), 8 * 1.25f * falloff + 1e-3f);
  EXPECT_LT(length(body->angularVelocity()), 1e-4f);
  frames(1);
  EXPECT_FALSE(axeNode);
  EXPECT_TRUE(mesh);
}

// The enemy prefab with the axe prefab in its right hand.
class AxeInHandTest : public AxeFixture {
 protected:
  EnemyController* enemy = nullptr;
  AxeController* axe = nullptr;

  void arm(bool clearOfBody = true) {
    std::string error;
    Node* tmpl = Assets::instance().loadTemplate("prefabs/enemy.json", error);
    ASSERT_TRUE(tmpl) << error;
    Node* root = scene->instantiate(*tmpl);
    root->setPosition(Vec3(0, 0, 10));
    root->setRotation(lookRotation(-kForward, kUp));
    enemy = root->getComponent<EnemyController>();
    Node* hand = root->findDeep("Hand.R");
    ASSERT_TRUE(hand);
    axe = spawnAxe(hand->position(), -kForward, hand);
    // Held out to the side, clear of the body, so that the falling ragdoll does not knock it.
    if (clearOfBody) axe->node().setPosition(Vec3(1, 1, 10));
    // The hand-over is done before any frame runs, so the enemy is armed from its first one. The
    // two frames that follow set up both the enemy and the axe.
    enemy->axe = &axe->node();
    enemy->hasAxe = true;
    frames(2);
  }
};

TEST_F(AxeInHandTest, TheEnemysReleaseSendsTheAxeAtThePlayer) {
  arm();
  axe->rotationSpeed = 720;
  enemy->Release();
  EXPECT_EQ(axe->node().parent(), nullptr);
  EXPECT_TRUE(axe->thrown);
  EXPECT_TRUE(axe->mesh->getComponent<MeshCollider>()->enabled());
  EXPECT_FALSE(axe->RB->isKinematic());
  // The fitted spin turns whole turns plus 35° over the timed flight.
  const float d = distance(axe->node().position(), player->node().position());
  // Flight time is the distance short of the last 0.75 m, divided by the speed. At 10.75 m and 5
  // m/s that is 2 s, so a fitted 377.5 degrees per second turns 755, which leaves 35 after two
  // whole turns.
  const float turned = axe->rotationSpeed * (d - 0.75f) / axe->movementSpeed;
  EXPECT_NEAR(std::fmod(turned, 360.0f), 35, 0.05f);
  const float before = d;
  frames(10);
  EXPECT_LT(distance(axe->node().position(), player->node().position()), before - 1);
  EXPECT_TRUE(framesUntil([&] { return player->dead; }) >= 0);
}

TEST_F(AxeInHandTest, TheThrowAnimationLetsGoOfTheAxeAndItKillsTheStandingPlayer) {
  // The axe stays in the hand here, so the throw animation carries it up to the release event.
  arm(false);
  player->stopped = true;
  ASSERT_GE(framesUntil([&] { return axe->thrown; }, 300), 0) << "the throw's release event";
  EXPECT_EQ(axe->node().parent(), nullptr);
  EXPECT_TRUE(enemy->releasedAxe);
  EXPECT_FALSE(player->dead);
  ASSERT_GE(framesUntil([&] { return player->dead; }, 300), 0);
  // The kill needs the axe within 1.25 m, so this confirms that the axe itself reached the player.
  EXPECT_LT(distance(axe->node().position(), player->node().position()), 1.25f);
}

TEST_F(AxeInHandTest, KillingTheEnemyBeforeTheThrowDropsTheAxeStraightDown) {
  arm();
  Ref<Node> axeNode = &axe->node();
  Ref<Node> mesh = axe->mesh;
  enemy->Die();
  EXPECT_FALSE(axe->thrown);
  EXPECT_EQ(mesh->parent(), nullptr);
  EXPECT_TRUE(mesh->getComponent<AxeDestroy>()->activated);
  // The axe was never thrown, so it has no flight speed to hand on to the body. From here gravity
  // alone moves it, which is why the sideways drift below must stay near zero.
  EXPECT_LT(length(axe->RB->velocity()), 1e-4f);
  const Vec3 start = mesh->position();
  frames(1);
  EXPECT_FALSE(axeNode);
  frames(20);
  ASSERT_TRUE(mesh);
  const Vec3 now = mesh->position();
  EXPECT_LT(now.y, start.y - 0.3f);
  EXPECT_LT(glm::length(Vec2(now.x - start.x, now.z - start.z)), 0.05f) << "no sideways drift";
  EXPECT_FALSE(player->dead);
}

}  // namespace
}  // namespace arc::test
