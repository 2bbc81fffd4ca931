/*
 * Checks what a launched projectile leaves behind once it sticks: a rope from the balloon to a
 * hook, a joint from the hook to what was hit, and the ways that assembly is taken down. Tests
 * that fire a real shot wait for attached before they look at the hook or the rope, because the
 * tie is made on contact. The last test skips the flight and sets attachObject by hand. Nodes that
 * may be destroyed are held through Ref, which turns null when its node goes, so a check after the
 * next frame can tell gone from kept.
 */
#include <algorithm>

#include "RopeFixture.h"
#include "game/cutting/KillPart.h"
#include "game/player/BalloonController.h"
#include "game/player/BalloonNController.h"
#include "platform/physics/AnchorJoint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeRenderer.h"

namespace arc::test {
namespace {

using HookRope = RopeFixture;

TEST_F(HookRope, TiedBalloonLiftsItsLoadThroughARopePinnedAtBothEnds) {
  // The floor's top is at -0.5 + 0.5 = 0 and the barrel's underside at 0.3 - 0.3 = 0, so the
  // barrel starts at rest and a rise has to come from the balloon.
  box("Ground", 0, {0, -0.5f, 0}, {20, 1, 20}, 0);
  Node* load = box("Barrel", 14, {0, 0.3f, 4}, {0.6f, 0.6f, 0.6f}, 1);
  Attacher* shot = launch({0, 0.3f, 0}, {0, 0.3f, 4});
  ASSERT_TRUE(shot);
  ASSERT_TRUE(runUntil([&] { return shot->attached; }));

  CreateRope* tie = rope();
  ASSERT_TRUE(tie);
  EXPECT_TRUE(updater->enabled());
  EXPECT_EQ(tie->attachSphere.get(), &shot->node());
  // A barrel carries its hook along; the hook is jointed to the barrel's body.
  EXPECT_EQ(shot->node().parent(), load);
  auto* joint = shot->node().getComponent<AnchorJoint>();
  ASSERT_TRUE(joint);
  EXPECT_EQ(joint->connectedBody.get(), load->getComponent<RigidBody>());
  // The lifetime timer that removes a projectile in flight must be off, or the hook would vanish
  // under a live balloon.
  EXPECT_FALSE(shot->getComponent<destroyMe>()->enabled());

  frames(1);  // the rope completes once its blueprint has generated
  ASSERT_TRUE(tie->rope && tie->ropeRenderer);
  EXPECT_EQ(tie->attachObject.get(), load);
  EXPECT_TRUE(tie->ropeRenderer->meshRenderer()->enabled());
  EXPECT_FALSE(tie->ropeRenderer->normalizeV);
  EXPECT_EQ(tie->ropeRenderer->section.get(), tie->section.get());
  // The rope runs from balloon to hook: particle 0 follows the balloon's collider and the last
  // active particle follows the hook's.
  const auto& pins = tie->rope->pinBatches().front().pins;
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[0].particle, 0);
  EXPECT_EQ(pins[0].target.get(), tie->character.get());
  EXPECT_EQ(pins[1].particle, tie->rope->activeParticleCount() - 1);
  EXPECT_EQ(pins[1].target.get(), shot->getComponent<RopeCollider>());
  // Compliance is the inverse of stiffness, so a large value lets the rope's end turn almost
  // freely at the hook.
  EXPECT_EQ(pins[1].rotationCompliance, 10000);

  Node& balloon = tie->character->node();
  // The shipped balloon and its full lift.
  const float startY = load->position().y;
  // Keeps the largest gap seen at either end over the whole run, so a rope that slips off for one
  // frame fails even if it recovers.
  float worstEnd = 0;
  Ref<Rope> simulated = tie->rope;
  for (int i = 0; i < 40; ++i) {  // the balloon leaves the playing height soon after
    frames(1);
    ASSERT_TRUE(simulated) << "frame " << i;
    std::vector<Vec3> p = simulated->particlePositions();
    ASSERT_FALSE(p.empty());
    worstEnd = std::max(worstEnd, glm::distance(p.front(), balloon.position()));
    worstEnd = std::max(worstEnd, glm::distance(p.back(), shot->node().position()));
  }
  EXPECT_GT(load->position().y, startY + 0.3f);
  EXPECT_LT(worstEnd, 0.05f);
  // The hook stays on the barrel's surface where it touched.
  EXPECT_LT(glm::distance(shot->node().position(),
                          load->getComponent<BoxCollider>()->closestPoint(shot->node().position())),
            0.05f);
}

// Where the hook ends up and what it is jointed to, by the layer of what it touched.
struct HookCase {
  const char* what;
  int layer;
  float mass;  // 0: no body
  // True when the hook becomes a child of what it hit; false when it stays at the scene root and
  // is held by the joint alone.
  bool followsObject;
};

class HookPlacement : public RopeFixture, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookPlacement, HookIsJointedWhereItTouched) {
  const HookCase c = GetParam();
  Node* thing = box(c.what, c.layer, {0, 1, 3}, {1, 1, 1}, c.mass);
  // Kinematic, so the box stays in the line of fire and its near face is still at z 2.5 when the
  // shot arrives.
  if (c.mass > 0) thing->getComponent<RigidBody>()->setKinematic(true);
  Attacher* shot = launch({0, 1, 0}, {0, 1, 3});
  ASSERT_TRUE(runUntil([&] { return shot->attached; }));
  Node& hook = shot->node();
  EXPECT_EQ(hook.parent() == thing, c.followsObject) << c.what;
  if (!c.followsObject) {
    EXPECT_EQ(hook.parent(), nullptr) << c.what;
  }
  auto* joint = hook.getComponent<AnchorJoint>();
  ASSERT_TRUE(joint);
  // For the case with mass 0 both sides are null: the hook still gets a joint, with no body on the
  // other end.
  EXPECT_EQ(joint->connectedBody.get(), thing->getComponent<RigidBody>()) << c.what;
  EXPECT_NEAR(hook.position().z, 2.5f, 0.05f) << c.what;  // on the face it flew into
  EXPECT_EQ(hook.getComponent<RigidBody>()->velocity(), Vec3(0));
}

// The two ground cases differ in the body alone, and building and trap have bodies too, so the
// parent is shown to follow the layer and not the presence of a body. The first field also names
// the test, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    ByLayer, HookPlacement,
    ::testing::Values(HookCase{"ground", 0, 0, false}, HookCase{"groundBody", 0, 1, false},
                      HookCase{"building", 18, 1, false}, HookCase{"trap", 19, 1, false},
                      HookCase{"prop", 10, 1, true}, HookCase{"barrel", 14, 1, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HookRope, PoppedAssemblyTakesItselfDownAndLeavesThePopEffect) {
  Node* counter = scene->createNode("Balloons");
  counter->addComponent<BalloonNController>();
  Node* wall = box("Wall", 0, {0, 1, 3}, {4, 2, 0.5f}, 0);
  (void)wall;
  Attacher* shot = launch({0, 1, 0}, {0, 1, 3});
  ASSERT_TRUE(runUntil([&] { return shot->attached; }));
  frames(2);
  EXPECT_EQ(BalloonNController::currentN, 1);
  CreateRope* tie = rope();
  Ref<Node> assemblyRef = assembly();
  Ref<Node> hook = &shot->node();
  // Taken before the pop, since tie goes away with the assembly.
  Ref<Node> pop = tie->particles;
  ASSERT_TRUE(pop);
  EXPECT_FALSE(pop->activeSelf());

  tie->DestroyMe();
  tie->DestroyMe();  // a second pop in the same frame changes nothing
  frames(1);
  EXPECT_FALSE(assemblyRef);
  EXPECT_FALSE(hook);
  ASSERT_TRUE(pop);
  EXPECT_TRUE(pop->activeInHierarchy());
  // No parent means the effect was moved out of the assembly; left inside, it would have been
  // destroyed with it.
  EXPECT_EQ(pop->parent(), nullptr);
  // Two calls for one balloon must lower the count once, from 1 to 0 and not to -1.
  EXPECT_EQ(BalloonNController::currentN, 0);
}

TEST_F(HookRope, BarrelBlastPopsOnlyTheBalloonsThatHoldABarrel) {
  Node* barrel = box("Barrel", 14, {-2, 1, 3}, {1, 1, 1}, 1);
  barrel->getComponent<RigidBody>()->setKinematic(true);
  Node* prop = box("Prop", 10, {2, 1, 3}, {1, 1, 1}, 1);
  prop->getComponent<RigidBody>()->setKinematic(true);
  Attacher* a = launch({-2, 1, 0}, {-2, 1, 3});
  Attacher* b = launch({2, 1, 0}, {2, 1, 3});
  ASSERT_TRUE(runUntil([&] { return a->attached && b->attached; }));
  frames(1);
  ASSERT_EQ(host->childCount(), 2u);
  Ref<Node> onBarrel, onProp;
  // Each assembly is identified by what it holds, so the test does not depend on the order of the
  // host's children.
  for (size_t i = 0; i < 2; ++i) {
    auto* tie = host->child(i)->getComponentInChildren<CreateRope>();
    (tie->attachObject.get() == barrel ? onBarrel : onProp) = host->child(i);
  }
  ASSERT_TRUE(onBarrel && onProp);
  // Both ropes get the call, and the one on the prop must ignore it. The loop counts on a popped
  // assembly staying in the host's child list until the next frame, or child(1) could be missing
  // on the second pass.
  for (size_t i = 0; i < 2; ++i)
    host->child(i)->getComponentInChildren<CreateRope>()->DestroyMeOnBarrel();
  frames(1);
  EXPECT_FALSE(onBarrel);
  EXPECT_TRUE(onProp);
}

// What a balloon that leaves the view takes with it, by what it carries.
TEST_F(HookRope, BalloonLeavingTheViewTakesItsLoadAlong) {
  Node* enemy = scene->createNode("Enemy");
  enemy->tag = "Enemy";
  // The limb hangs under a root tagged Enemy, so the whole enemy is expected to go, while the
  // piece below goes alone and leaves its Building node.
  Node* limb = box("Limb", 8, {0, 1, 0}, {0.3f, 0.3f, 0.3f}, 1, enemy);
  Node* building = scene->createNode("Building");
  Node* piece = box("Piece", 18, {2, 1, 0}, {1, 1, 1}, 1, building);
  Node* heavy = box("Weight", 19, {4, 1, 0}, {1, 1, 1}, 1);
  // Weight and Frame share layer 19; the destructible KillPart is what lets the balloon take the
  // weight while the frame stays.
  heavy->addComponent<KillPart>()->destructible = true;
  Node* fixedPart = box("Frame", 19, {6, 1, 0}, {1, 1, 1}, 1);
  Node* ground = box("Ground", 0, {8, 1, 0}, {1, 1, 1}, 0);
  // A prop left inside a level's tree: the level only groups things, so the prop goes alone.
  Node* level = scene->createNode("Level");
  box("Floor", 0, {10, -1, 0}, {4, 1, 4}, 0, level);
  Node* crate =
      box("Crate", 10, {10, 1, 0}, {0.6f, 0.6f, 0.6f}, 6, scene->createNode("Props", level));

  struct Case {
    Node* load;
    Node* gone;  // what goes with the balloon, or null
  };
  const Case cases[] = {{limb, enemy},        {piece, piece},    {heavy, heavy},
                        {fixedPart, nullptr}, {ground, nullptr}, {crate, crate}};
  for (const Case& c : cases) {
    Node* a = scene->createNode("Assembly");
    auto* tie = scene->createNode("Rope", a)->addComponent<CreateRope>();
    tie->attachObject = c.load;
    // The raw pointers in the case dangle once their nodes are destroyed, so the Refs taken before
    // the call are what can be tested afterwards.
    Ref<Node> load = c.load, gone = c.gone;
    tie->DestroyAttached();
    frames(1);
    if (c.gone) {
      EXPECT_FALSE(gone);
    } else {
      EXPECT_TRUE(load) << load->name;
    }
  }
  EXPECT_TRUE(building->childCount() == 0);
  // Waits one frame more, so that a level queued for removal along with the crate would be caught.
  Ref<Node> levelLeft(level);
  frames(1);
  ASSERT_TRUE(levelLeft) << "the level stays";
  EXPECT_NE(level->findDeep("Floor"), nullptr);
}

}  // namespace
}  // namespace arc::test
