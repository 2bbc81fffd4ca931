// Where the balloon hands tap a shipped guard standing 9 m ahead: once a balloon has tied on one
// leg the next goes to the other leg (the tied one counted twice had made the hands take the
// same leg again), and a leg whose balloon caught on something else is not tapped again at once.
#include "app/autoplay/BalloonHands.h"

#include "app/autoplay/Eyes.h"
#include "app/autoplay/Finger.h"
#include "game/Layers.h"
#include "game/ropes/Attacher.h"
#include "platform/physics/Physics.h"
#include "tests/autoplay/CameraStage.h"

namespace arc::test {
namespace {

class BalloonHandsTest : public CameraStage {
 protected:
  void SetUp() override {
    CameraStage::SetUp();
    guard = enemyAt(Vec3(1, 0, 9));
    ASSERT_NE(guard, nullptr);
    frames(2);
  }

  // The body part under the point the hands tap at `now`, or null when they do not tap.
  Node* tappedPart(double now) {
    autoplay::Sight sight = eyes.look(engine);
    sight.balloonsShown = 5;
    autoplay::Finger finger;
    hands.play(sight, finger, now);
    if (!finger.down()) return nullptr;
    RaycastHit hit;  // what the game's own tap finds there
    const uint32_t mask = layers::layerMask(layers::kGround, layers::kBodyPart);
    if (!Physics::raycast(camera->screenPointToRay(finger.position()), hit, Physics::kInfinity,
                          mask, QueryTriggers::Ignore))
      return nullptr;
    return &hit.collider->node();
  }

  static bool isLeg(const Node& part) {
    return part.name.rfind("UpperLeg.", 0) == 0 || part.name.rfind("LowerLeg.", 0) == 0;
  }
  static char side(const Node& part) { return part.name.back(); }

  Node* guard = nullptr;
  autoplay::Eyes eyes;
  autoplay::BalloonHands hands;
};

TEST_F(BalloonHandsTest, TheSecondBalloonTakesTheOtherLegOnceTheFirstHasTied) {
  Node* first = tappedPart(0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(isLeg(*first)) << first->name;
  ASSERT_EQ(first->root(), guard);
  // The balloon ties on: its hook hangs under the leg it holds.
  Node* hook = scene->createNode("BalloonProjectile", first);
  hook->addComponent<Attacher>()->attached = true;

  Node* second = tappedPart(0.4);  // past the cool-down, before the first shot's time is up
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(isLeg(*second)) << second->name;
  EXPECT_NE(side(*second), side(*first)) << first->name << " then " << second->name;
}

TEST_F(BalloonHandsTest, ALegWhoseBalloonCaughtElsewhereIsNotTappedAgainAtOnce) {
  Node* first = tappedPart(0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(isLeg(*first)) << first->name;
  // No rope ever shows on the guard: the balloon tied on something in front of it.
  Node* second = tappedPart(2);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first) << second->name;
  EXPECT_EQ(second->root(), guard);
}

}  // namespace
}  // namespace arc::test
