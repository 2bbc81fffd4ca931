/*
 * Checks the parts that react to balloons tied on them: enemy limbs that switch between copying a
 * bone and moving as free bodies, trap parts that stay frozen until enough balloons hang on them,
 * and a few small helpers. AddObject and RemoveObject are called directly with bare nodes as
 * balloons, so these give no lift and a freed part falls. Flags and constraints change within the
 * call, while a limb's kinematic state is read after a frame has run. A frame takes 1/60 s of real
 * time, and two tests set timeScale to 0 to show that something runs on real time.
 */
#include <cmath>

#include "RopeFixture.h"
#include "game/enemies/EnemyController.h"
#include "game/ropes/Gravity.h"
#include "game/ropes/LimbLerpFollow.h"
#include "game/ropes/TrapMassFixer.h"
#include "game/ropes/Unparent.h"
#include "game/ropes/Wiggle.h"

namespace arc::test {
namespace {

// A bare enemy: a root with its EnemyController (switched off: only its flags are read), a
// skeleton of bones and matching physical body parts that follow them.
class LiftedLimb : public RopeFixture {
 protected:
  Node* enemy = nullptr;
  EnemyController* ec = nullptr;
  Node* skeleton = nullptr;
  Node* body = nullptr;

  void SetUp() override {
    RopeFixture::SetUp();
    enemy = scene->createNode("Enemy");
    enemy->tag = "Enemy";
    enemy->setPosition({0, 1, 0});
    ec = enemy->addComponent<EnemyController>();
    ec->setEnabled(false);
    skeleton = scene->createNode("Armature", enemy);
    body = scene->createNode("Body", enemy);
  }
  // Makes a bone and a physical box with the same name and local offset, under sibling roots that
  // share the enemy's origin. That is why the tests can compare a part's local pose directly with
  // its target's.
  LimbLerpFollow* part(const char* name, Vec3 local) {
    Node* bone = scene->createNode(name, skeleton);
    bone->setLocalPosition(local);
    Node* p = box(name, 8, Vec3(0), {0.2f, 0.2f, 0.2f}, 1, body);
    p->setLocalPosition(local);
    p->getComponent<RigidBody>()->setKinematic(true);
    auto* follow = p->addComponent<LimbLerpFollow>();
    follow->target = bone;
    follow->caresAboutBalloons = true;
    return follow;
  }
  Node* balloon(const char* name) { return scene->createNode(name); }
};

TEST_F(LiftedLimb, FollowsItsBoneUntilABalloonLiftsItOff) {
  LimbLerpFollow* arm = part("Hips", {0.4f, 0.5f, 0});
  arm->root = true;  // eases toward its bone's position; other parts copy it
  frames(1);
  // The bone turns by 90 degrees and rises by 0.1; the part has half a second to catch up.
  arm->target->setLocalRotation(fromEuler({0, 0, 90}));
  arm->target->setLocalPosition({0.4f, 0.6f, 0});
  frames(30);
  EXPECT_TRUE(arm->rb->isKinematic());
  EXPECT_LT(angleBetween(arm->node().localRotation(), arm->target->localRotation()), 1);
  EXPECT_LT(glm::distance(arm->node().localPosition(), arm->target->localPosition()), 1e-3f);

  Node* b = balloon("Balloon");
  arm->AddObject(b);
  frames(1);
  EXPECT_FALSE(arm->rb->isKinematic());
  // The bone turns back to zero while the part is still near 90 degrees, so a part that went on
  // following it would end well under the 45 checked below.
  arm->target->setLocalRotation(kIdentity);
  frames(30);
  // Lifted: it no longer turns with its bone (and falls here, with nothing holding it up).
  EXPECT_GT(angleBetween(arm->node().localRotation(), kIdentity), 45);
  EXPECT_LT(arm->node().position().y, 1.5f);

  arm->RemoveObject(b);
  // Strength restarts from 0, so the part eases back to its bone instead of snapping there from
  // where it fell.
  EXPECT_EQ(arm->lerpK, 0);
  frames(1);
  EXPECT_TRUE(arm->rb->isKinematic());
  frames(60);  // lerpK grows back to full strength in about 2.4 s
  // About 61 frames have passed, or 1.02 s, and 1.02 / 2.4 is about 0.42, just past the lower
  // bound. After 120 more the time is about 3 s, and the value must stop at exactly 1.
  EXPECT_GT(arm->lerpK, 0.4f);
  EXPECT_LT(arm->lerpK, 1);
  frames(120);
  EXPECT_EQ(arm->lerpK, 1);
  EXPECT_LT(angleBetween(arm->node().localRotation(), kIdentity), 1);
}

TEST_F(LiftedLimb, LegsAndLinkedPartsCountEachBalloonOnceForTheEnemy) {
  LimbLerpFollow* left = part("LegL", {-0.2f, -0.5f, 0});
  LimbLerpFollow* right = part("LegR", {0.2f, -0.5f, 0});
  LimbLerpFollow* shin = part("ShinL", {-0.2f, -0.9f, 0});
  left->leftLeg = true;
  right->rightLeg = true;
  // Balloons added to or removed from the left leg are passed on to the shin through this link.
  left->otherPart = shin;
  frames(1);

  Node* a = balloon("A");
  left->AddObject(a);
  left->AddObject(a);  // the same balloon twice counts once
  EXPECT_FALSE(ec->hasLeftLeg);
  EXPECT_TRUE(ec->hasRightLeg);
  // The leg and the shin both hold balloon A at this point, yet the enemy lists it once.
  EXPECT_EQ(ec->attachedBalloons.size(), 1u);
  ASSERT_EQ(shin->attachedBalloons.size(), 1u);  // the linked part goes physical with it
  frames(10);
  EXPECT_FALSE(shin->rb->isKinematic());
  // A part that is not the root keeps its bone's place; only its turning is free.
  EXPECT_EQ(shin->node().localPosition(), shin->target->localPosition());

  Node* b = balloon("B");
  right->AddObject(b);
  EXPECT_FALSE(ec->hasRightLeg);
  EXPECT_EQ(ec->attachedBalloons.size(), 2u);

  // One removal undoes both adds of A, on the leg and on the shin, and leaves B alone in the
  // enemy's list.
  left->RemoveObject(a);
  EXPECT_TRUE(ec->hasLeftLeg);
  EXPECT_TRUE(shin->attachedBalloons.empty());
  EXPECT_EQ(shin->lerpK, 0);
  EXPECT_EQ(ec->attachedBalloons.size(), 1u);

  // A dead enemy's legs are not given back.
  enemy->tag = "Untagged";
  right->RemoveObject(b);
  EXPECT_FALSE(ec->hasRightLeg);
}

TEST_F(LiftedLimb, BalloonOnTheAxeArmDisarmsAndItsLossRearms) {
  Node* axe = scene->createNode("Axe", enemy);
  ec->axe = axe;
  ec->hasAxe = true;
  LimbLerpFollow* arm = part("ArmR", {0.4f, 0.5f, 0});
  arm->arm = true;
  frames(1);
  ASSERT_TRUE(arm->hasAxe);
  Node* b = balloon("B");
  arm->AddObject(b);
  EXPECT_FALSE(ec->hasAxe);
  arm->RemoveObject(b);
  EXPECT_TRUE(ec->hasAxe);
}

// A trap part frozen in place with two linked parts.
class TrapPart : public RopeFixture {
 protected:
  TrapMassFixer* make(const char* name, float x) {
    Node* n = box(name, 19, {x, 2, 0}, {1, 1, 1}, 1);
    // The constraints go on before TrapMassFixer is added, because the component records them as
    // initialConstraints and then freezes the body completely. Set later, they would undo that
    // freeze.
    n->getComponent<RigidBody>()->setConstraints(kFreezeRotation);
    scene->createNode("Detector", n);
    auto* t = n->addComponent<TrapMassFixer>();
    // Both masses differ from the body's own 1, so a check on the mass tells which one was
    // applied.
    t->normalMass = 5;
    t->floatingMass = 0.5f;
    return t;
  }
  static int constraints(TrapMassFixer* t) { return t->RB->constraints(); }
};

TEST_F(TrapPart, FreedWithOneBalloonMoreThanItHoldsTogetherWithItsLinkedParts) {
  TrapMassFixer* part = make("Part", 0);
  TrapMassFixer* linked = make("Linked", 2);
  // The linked part gets no balloon of its own here; its release and its lighter mass come through
  // this link.
  part->otherPart = linked;
  EXPECT_EQ(constraints(part), kFreezeAll);
  EXPECT_EQ(part->initialConstraints, kFreezeRotation);

  Node* a = scene->createNode("A");
  part->AddObject(a);
  EXPECT_EQ(constraints(part), kFreezeAll);  // one balloon is held down
  EXPECT_FALSE(part->triggered);
  // The mass drops with the first balloon, although the body is still locked in place.
  EXPECT_EQ(part->RB->mass(), 0.5f);
  frames(30);
  EXPECT_NEAR(part->node().position().y, 2, 1e-4f);

  Node* b = scene->createNode("B");
  part->AddObject(b);
  EXPECT_TRUE(part->triggered);
  EXPECT_EQ(constraints(part), kConstraintsNone);
  EXPECT_TRUE(linked->triggered);
  EXPECT_EQ(constraints(linked), kConstraintsNone);
  EXPECT_EQ(linked->RB->mass(), 0.5f);
  frames(30);
  EXPECT_LT(part->node().position().y, 1.9f);  // free: it falls

  part->RemoveObject(a);
  EXPECT_EQ(constraints(part), kConstraintsNone);
  part->RemoveObject(b);
  EXPECT_EQ(part->RB->mass(), 5);
  EXPECT_EQ(constraints(part), kConstraintsNone);  // released parts stay free
}

TEST_F(TrapPart, LastBalloonOfAHeldPartRestoresTheTemplateConstraints) {
  TrapMassFixer* part = make("Part", 0);
  // One balloon stays under this limit, so the count does not free the part. Taking it off gives
  // back the recorded kFreezeRotation, not kFreezeAll, so the part can move from then on.
  part->balloonN = 2;
  Node* a = scene->createNode("A");
  part->AddObject(a);
  part->RemoveObject(a);
  EXPECT_EQ(constraints(part), kFreezeRotation);
  EXPECT_EQ(part->RB->mass(), 5);
  EXPECT_TRUE(part->triggered);  // from now on, for good
}

TEST_F(TrapPart, DetectorGoesOffAfterARealTimeDelayEvenWhenTimeStands) {
  TrapMassFixer* part = make("Part", 0);
  Node* detector = part->node().find("Detector");
  engine.time.timeScale = 0;
  // The delay is bracketed by frame counts: the detector is still on after 70 frames and must be
  // off after 76, about 1.27 s.
  part->startSequence(part->UnDetect());
  frames(70);  // 1.17 s
  EXPECT_TRUE(detector->activeSelf());
  frames(6);
  EXPECT_FALSE(detector->activeSelf());
  engine.time.timeScale = 1;
}

TEST_F(RopeFixture, SmallHelpersPullUnparentAndWiggle) {
  Node* plain = box("Plain", 17, {0, 10, 0}, {1, 1, 1}, 1);
  Node* pulled = box("Pulled", 17, {3, 10, 0}, {1, 1, 1}, 1);
  // Layer, height and mass match Plain, so the lead of more than 1 unit after half a second comes
  // from this component.
  pulled->addComponent<Gravity>();
  frames(30);
  EXPECT_LT(pulled->position().y, plain->position().y - 1);

  Node* parent = scene->createNode("Parent");
  parent->setPosition({1, 2, 3});
  Node* child = scene->createNode("Child", parent);
  child->setLocalPosition({1, 0, 0});
  child->addComponent<Unparent>();
  // Local (1, 0, 0) under a parent at (1, 2, 3) is world (2, 2, 3), which must be kept when the
  // child is detached.
  frames(1);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_NEAR(glm::distance(child->position(), Vec3(2, 2, 3)), 0, 1e-5f);

  Node* icon = scene->createNode("Icon");
  auto* wiggle = icon->addComponent<Wiggle>();
  engine.time.timeScale = 0;
  // Both start values lie outside the 0.9 to 1.1 swing, so the first sample replaces them. At 3.5
  // radians per second a full swing takes about 1.8 s, so the 2 s sampled here reach both
  // extremes.
  float lo = 2, hi = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    lo = std::min(lo, icon->localScale().x);
    hi = std::max(hi, icon->localScale().x);
  }
  engine.time.timeScale = 1;
  EXPECT_NEAR(wiggle->time, 2, 1e-3f);
  EXPECT_NEAR(lo, 0.9f, 0.005f);
  EXPECT_NEAR(hi, 1.1f, 0.005f);
  // The sine of 7 is about 0.657, so the scale ends near 1.066.
  EXPECT_NEAR(icon->localScale().x, 1 + std::sin(2 * 3.5f) * 0.1f, 1e-4f);
}

}  // namespace
}  // namespace arc::test
