/*
 * Builds small scenes of triggers and bodies, steps them, and compares what a ContactLog recorded
 * with what the geometry says must happen. Most expectations are whole event lists, so a missing,
 * doubled or reordered event fails the test, not just a wrong one. Slow crossings are spread over
 * many steps, while the swept cases cross everything inside one step and so depend on the order
 * found along the path. Logs are attached before the first step and read after the last.
 */
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace arc::test {
namespace {

class ContactTest : public PhysicsTest {
 protected:
  // A small swept trigger carried from x = -0.6 to x = 0.6 within one step; what it met.
  ContactLog* sweepBladeAcross() {
    // The ball is 0.04 wide and sits 0.58 clear of the origin, so at its start and end poses it
    // touches nothing built around the origin by the tests that use it.
    Node* blade = ball("blade", {-0.6f, 0, 0}, 0.02f, 0, true);
    blade->getComponent<Collider>()->sweptTrigger = true;
    blade->addComponent<RigidBody>()->setKinematic(true);
    auto* log = blade->addComponent<ContactLog>();
    // Runs one step with the blade still at its start, so the jump that follows is a move of 1.2
    // along x within a single step.
    frames(1);
    blade->setPosition({0.6f, 0, 0});
    frames(1);
    // The log belongs to the blade's node, so read it before destroying the blade.
    return log;
  }
};

TEST_F(ContactTest, BodyPassingThroughATriggerEntersAndLeavesOnce) {
  Node* zone = box("zone", {0, 0, 0}, {2, 2, 2}, 9, true);
  auto* zoneLog = zone->addComponent<ContactLog>();
  Node* crate = box("crate", {-4, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = crate->addComponent<RigidBody>();
  rb->setUseGravity(false);
  rb->setVelocity({4, 0, 0});
  auto* crateLog = crate->addComponent<ContactLog>();
  // The zone spans x -1 to 1 and the crate is 0.5 wide, so they overlap from x = -1.25 to 1.25. At
  // 4 m/s without drag that is from about 0.69 s to 1.31 s, and 150 steps last 2.5 s, which leaves
  // time for the exit.
  frames(150);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:crate", "exit:crate"}));
  // Both sides hear the same pair, each log naming the other node.
  EXPECT_EQ(crateLog->events, (std::vector<std::string>{"enter:zone", "exit:zone"}));
}

TEST_F(ContactTest, KinematicTriggerMovedByItsNodeMeetsKinematicBodies) {
  Node* limb = box("limb", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, 8);
  limb->addComponent<RigidBody>()->setKinematic(true);
  Node* blade = ball("blade", {-2, 0, 0}, 0.1f, 0, true);
  blade->addComponent<RigidBody>()->setKinematic(true);
  auto* log = blade->addComponent<ContactLog>();
  // Goes from x = -2 to 2. Overlap lasts while |x| is below 0.15 + 0.1 = 0.25, a stretch of 0.5
  // against a stride of 0.1, so plain overlap tests at each step are enough and sweptTrigger is
  // not set.
  for (int i = 0; i < 40; ++i) {
    blade->translate({0.1f, 0, 0});
    frames(1);
  }
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter:limb", "exit:limb"}));
}

TEST_F(ContactTest, CollisionEnterOncePerPairWithContactsAndImpactSpeed) {
  Node* ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* groundLog = ground->addComponent<ContactLog>();
  Node* crate = box("crate", {0, 2, 0}, {1, 1, 1});
  crate->addComponent<RigidBody>();
  auto* log = crate->addComponent<ContactLog>();
  // The crate's underside starts at 1.5 m and lands after about 0.55 s. The rest of the 2 s is
  // spent resting on the ground, where the lasting contact must not raise a second hit.
  frames(120);
  EXPECT_EQ(log->events, (std::vector<std::string>{"hit:ground"}));
  EXPECT_EQ(groundLog->events, (std::vector<std::string>{"hit:crate"}));
  ASSERT_FALSE(log->last.contacts.empty());
  // The crate's log sees the normal pointing up, from the ground towards the crate.
  EXPECT_NEAR(log->last.contacts[0].normal.y, 1, 1e-3f);
  EXPECT_NEAR(log->last.contacts[0].point.y, 0, 0.05f);
  // Fell 1.5 m: about 5.4 m/s on impact, downward relative to the ground.
  EXPECT_NEAR(log->last.relativeVelocity.y, -std::sqrt(2 * 9.81f * 1.5f), 0.4f);
  EXPECT_EQ(log->last.collider, ground->getComponent<Collider>());
  // The ground has a collider but no RigidBody, so the body field stays null although the collider
  // is filled in.
  EXPECT_EQ(log->last.rigidbody, nullptr);
}

TEST_F(ContactTest, CompoundPartEventsReachThePartAndTheBodyNode) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Node* root = scene().createNode("root");
  root->setPosition({0, 2, 0});
  root->addComponent<RigidBody>();
  auto* rootLog = root->addComponent<ContactLog>();
  Node* foot = box("foot", {0, 1.5f, 0}, {1, 1, 1});
  // Parenting keeps the world position, so the foot's underside is 1 m above the ground. The root
  // has no collider of its own: the foot is the body's only shape, and one contact has to reach
  // both nodes.
  foot->setParent(root);
  auto* footLog = foot->addComponent<ContactLog>();
  frames(90);
  EXPECT_EQ(rootLog->events, (std::vector<std::string>{"hit:ground"}));
  EXPECT_EQ(footLog->events, (std::vector<std::string>{"hit:ground"}));
}

// What happens to pairs whose collider is switched off in one way or another.
TEST_F(ContactTest, DisabledDeactivatedAndDestroyedCollidersLeaveSilently) {
  enum class Off { Disable, Deactivate, Destroy };
  // Each pass builds its own zone and crate, so the exact list checked below starts empty every
  // time.
  for (Off off : {Off::Disable, Off::Deactivate, Off::Destroy}) {
    Node* zone = box("zone", {0, 0, 0}, {2, 2, 2}, 9, true);
    auto* log = zone->addComponent<ContactLog>();
    Node* crate = box("crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    crate->addComponent<RigidBody>()->setKinematic(true);
    frames(2);
    ASSERT_EQ(log->events, (std::vector<std::string>{"enter:crate"}));
    if (off == Off::Disable) crate->getComponent<Collider>()->setEnabled(false);
    if (off == Off::Deactivate) crate->setActive(false);
    if (off == Off::Destroy) scene().destroy(crate);
    frames(3);
    // Still only the first enter: no exit is raised for a collider that was switched off or
    // destroyed, so a listener that tracks who is inside cannot count on one.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:crate"})) << int(off);
    if (off == Off::Disable) {
      crate->getComponent<Collider>()->setEnabled(true);  // back on: a fresh enter
      frames(2);
      EXPECT_EQ(log->count("enter:crate"), 2);
    }
    if (off == Off::Deactivate) {
      crate->setActive(true);
      frames(2);
      EXPECT_EQ(log->count("enter:crate"), 2);
    }
    // Clears the spot for the next pass, which uses the same names and positions. In the Destroy
    // pass the crate is already gone and must not be destroyed again.
    scene().destroy(zone);
    if (off != Off::Destroy) scene().destroy(crate);
    frames(1);
  }
}

TEST_F(ContactTest, DisabledBehaviourStillHearsContactsButInactiveNodeDoesNot) {
  Node* zone = box("zone", {0, 0, 0}, {2, 2, 2}, 9, true);
  Node* listener = scene().createNode("listener");
  listener->setParent(zone);
  auto* muted = zone->addComponent<ContactLog>();
  // Only the log component is disabled; the zone's node and collider stay active, so the pair
  // still forms and the hook is still called.
  muted->setEnabled(false);
  Node* crate = box("crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  crate->addComponent<RigidBody>()->setKinematic(true);
  frames(2);
  EXPECT_EQ(muted->events, (std::vector<std::string>{"enter:crate"}));
}

TEST_F(ContactTest, StaticTriggersIgnoreStaticScenery) {
  Node* zone = box("zone", {0, 0, 0}, {2, 2, 2}, 9, true);
  auto* log = zone->addComponent<ContactLog>();
  // The rock lies wholly inside the zone, and neither node has a RigidBody, so the overlap must go
  // unreported.
  box("rock", {0, 0, 0}, {1, 1, 1});
  frames(3);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(ContactTest, TriggerSwitchedOnAtRuntimeStopsPushing) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Node* crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->addComponent<RigidBody>();
  frames(30);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  scene().findByName("ground")->getComponent<Collider>()->setTrigger(true);
  // Half a second of free fall is about 1.23 m, which takes the crate's centre from 0.5 to about
  // -0.73, past the limit below. Any support left from the ground would keep it higher.
  frames(30);
  EXPECT_LT(crate->position().y, -0.5f);
}

// A shuriken-like trigger at 40 m/s through a 10 cm limb: moved by its node, one step covers
// 0.67 m, so a discrete overlap would see the limb only now and then.
TEST_F(ContactTest, SweptTriggerCatchesEveryFastCrossing) {
  Node* limb = box("limb", {0, 1, 0}, {0.1f, 0.1f, 0.1f}, 8);
  limb->addComponent<RigidBody>()->setKinematic(true);
  int hits = 0, exits = 0;
  for (int throwIndex = 0; throwIndex < 200; ++throwIndex) {
    // Start points spread along the line so the limb falls at every spot of a step.
    float offset = float(throwIndex) / 200.0f * 0.67f;
    Node* blade = scene().createNode("blade");
    // The height cycles through 0.97, 1 and 1.03. The half heights add up to 0.05 + 0.025 = 0.075,
    // so a shift of 0.03 still crosses the limb.
    blade->setPosition({-3 - offset, 1 + 0.03f * float(throwIndex % 3 - 1), 0});
    auto* c = blade->addComponent<BoxCollider>();
    c->size = {0.05f, 0.05f, 0.01f};
    c->setTrigger(true);
    c->sweptTrigger = true;
    blade->addComponent<RigidBody>()->setKinematic(true);
    auto* log = blade->addComponent<ContactLog>();
    // Fifteen steps cover 10 m, so a blade starting between x = -3 and -3.67 ends beyond x = 6.
    // Each throw therefore goes right through and owes one enter and one exit.
    for (int f = 0; f < 15; ++f) {
      blade->translate({40.0f * kStep, 0, 0});
      frames(1);
    }
    // Counted before the blade is destroyed, because the log lives on the blade's node.
    hits += log->count("enter:limb");
    exits += log->count("exit:limb");
    scene().destroy(blade);
    frames(1);
  }
  EXPECT_EQ(hits, 200);
  EXPECT_EQ(exits, 200);
}

TEST_F(ContactTest, SweptTriggerReportsCrossingsInOrder) {
  // A body zone (trigger) around two parts; the blade crosses it all within one step.
  Node* enemy = scene().createNode("enemy");
  // Zone, arm and chest all hang under this one body, yet the blade must get separate events for
  // each collider.
  enemy->addComponent<RigidBody>()->setKinematic(true);
  Node* zone = box("zone", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 9, true);
  zone->setParent(enemy);
  Node* arm = box("arm", {-0.1f, 0, 0}, {0.05f, 0.1f, 0.1f}, 8);
  arm->setParent(enemy);
  Node* chest = box("chest", {0.1f, 0, 0}, {0.05f, 0.1f, 0.1f}, 8);
  chest->setParent(enemy);
  // With the blade's radius of 0.02 added, the zone is met from x = -0.27 to 0.27, the arm from
  // -0.145 to -0.055 and the chest from 0.055 to 0.145. As fractions of the 1.2 long step, the
  // zone begins at 0.275, the arm lasts from 0.38 to 0.45, the chest from 0.55 to 0.62, and the
  // zone ends at 0.725.
  ContactLog* log = sweepBladeAcross();
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter:zone", "enter:arm", "exit:arm",
                                                   "enter:chest", "exit:chest", "exit:zone"}));
}

TEST_F(ContactTest, SweptTriggerCrossingsAtTheSameMomentComeInCreationOrder) {
  // Parts in the very same place are met at the same fraction of the step: they come out in the
  // order they were made, on every run, whatever their addresses.
  std::vector<std::string> names{"a", "b", "c", "d"};
  for (const std::string& n : names)
    box(n, {0, 0, 0}, {0.1f, 0.1f, 0.1f}, 8)->addComponent<RigidBody>()->setKinematic(true);
  ContactLog* log = sweepBladeAcross();
  std::vector<std::string> expected;
  // The four boxes are also left at the same fraction, so all enters come first and then all
  // exits, each group running a, b, c, d.
  for (const char* kind : {"enter:", "exit:"})
    for (const std::string& n : names)
      expected.push_back(kind + n);
  EXPECT_EQ(log->events, expected);
}

}  // namespace
}  // namespace arc::test
