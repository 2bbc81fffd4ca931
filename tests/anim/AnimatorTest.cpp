#include <gtest/gtest.h>

#include "platform/anim/AnimLoader.h"
#include "platform/anim/AnimModule.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace arc {
namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so normalised times land on event times

// Stands in for the behaviour that animation events call.
class Receiver : public Component {
  ARC_COMPONENT(Receiver)
  int released = 0, ended = 0, lastCode = 0;
  void reflect(Reflector& r) override {
    r.op("Release", this, &Receiver::Release);
    r.op("EndThrow", this, &Receiver::EndThrow);
  }
  void Release() { ++released; }
  void EndThrow(int code) {
    ++ended;
    lastCode = code;
  }
};

float yaw(const Node& n) {
  return toEuler(n.localRotation()).y;
}

struct AnimFixture : ::testing::Test {
  Engine engine;
  Node* root = nullptr;
  Node* arm = nullptr;
  Node* hand = nullptr;
  Animator* animator = nullptr;
  Receiver* receiver = nullptr;

  void SetUp() override {
    log::setStderr(false);
    registerAnimComponents();
    Assets::instance().setRoot(ARC_TEST_DATA);
    AnimLibrary::instance().clear();
    root = engine.scene().createNode("Enemy");
    arm = engine.scene().createNode("Arm", root);
    hand = engine.scene().createNode("Hand", arm);
    receiver = root->addComponent<Receiver>();
    animator = root->addComponent<Animator>();
    animator->controller = "anim/fixture.json";
    ASSERT_EQ(animator->loadError(), "");
  }
  void TearDown() override { Assets::instance().setRoot(ARC_ASSET_DIR); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kFrame);
  }
};

TEST_F(AnimFixture, PosesBonesByPathAndReportsStateAndTime) {
  EXPECT_EQ(animator->boundBoneCount(), 2);
  EXPECT_EQ(animator->bone("Arm/Hand"), hand);
  frames(4);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->currentStateHash(), Animator::stateHash("Idle"));
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 0.5f);
  EXPECT_NEAR(yaw(*arm), 45, 1e-3f);
  EXPECT_NEAR(hand->localPosition().z, 1.0f, 1e-5f);
  // Looping: normalised time counts whole cycles, the pose wraps.
  frames(6);
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 1.25f);
  EXPECT_NEAR(hand->localPosition().z, 0.5f, 1e-5f);
}

TEST_F(AnimFixture, CycleOffsetShiftsThePoseNotTheNormalisedTime) {
  animator->setFloat("offset", 0.25f);
  frames(4);
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 0.5f);
  EXPECT_NEAR(yaw(*arm), 67.5f, 1e-3f);
  EXPECT_FLOAT_EQ(animator->getFloat("offset"), 0.25f);
}

TEST_F(AnimFixture, BoolTransitionCrossFadesOverItsDuration) {
  frames(4);
  animator->setBool("walking", true);
  frames(1);  // idle reaches 0.625, the fade begins at weight 0
  EXPECT_EQ(animator->currentStateName(), "Walk");
  EXPECT_TRUE(animator->inTransition());
  EXPECT_NEAR(hand->localPosition().z, 1.25f, 1e-5f);
  frames(1);  // half way: idle at 0.75 against walk, which holds the hand at rest
  EXPECT_NEAR(hand->localPosition().z, 0.75f, 1e-5f);
  EXPECT_NEAR(yaw(*arm), 33.75f, 1e-2f);
  frames(1);
  EXPECT_FALSE(animator->inTransition());
  EXPECT_NEAR(hand->localPosition().z, 0.0f, 1e-6f);
  EXPECT_NEAR(angleBetween(arm->localRotation(), kIdentity), 0.0f, 1e-2f);
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 0.25f);
  animator->setBool("walking", false);
  frames(1);  // no fade back
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FALSE(animator->inTransition());
}

TEST_F(AnimFixture, TriggerThrowFiresEventsAtTheirTimesThenLeavesAtExitTime) {
  animator->setTrigger("Throw");
  frames(1);
  EXPECT_EQ(animator->currentStateName(), "Throw");
  frames(3);  // throw at 0.375
  EXPECT_EQ(receiver->released, 0);
  frames(1);  // 0.5: the release moment
  EXPECT_EQ(receiver->released, 1);
  EXPECT_NEAR(hand->localPosition().x, 0.5f, 1e-5f);
  frames(3);  // 0.875
  EXPECT_EQ(receiver->ended, 0);
  frames(1);  // 1.0: the end event, then the exit transition in the same frame
  EXPECT_EQ(receiver->ended, 1);
  EXPECT_EQ(receiver->lastCode, 7);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  frames(10);
  EXPECT_EQ(receiver->released, 1);  // the trigger was spent: no second throw
  EXPECT_EQ(receiver->ended, 1);
}

TEST_F(AnimFixture, EventsOffCallNothingAndUnheardEventsAreReportedOnce) {
  animator->fireEvents = false;
  animator->setTrigger("Throw");
  frames(12);
  EXPECT_EQ(receiver->released + receiver->ended, 0);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // With no receiver on the node, the event is reported (once) and nothing breaks.
  animator->fireEvents = true;
  engine.scene().destroy(receiver);
  frames(1);
  const int before = log::lineCount();
  animator->setTrigger("Throw");
  frames(12);
  EXPECT_NE(log::lastLine().find("animation event \"EndThrow\" on \"Enemy\" has no receiver"),
            std::string::npos)
      << log::lastLine();
  EXPECT_EQ(log::lineCount(), before + 2);  // Release and EndThrow, each once
  animator->setTrigger("Throw");
  frames(12);
  EXPECT_EQ(log::lineCount(), before + 2);
}

TEST_F(AnimFixture, RootMotionMovesTheNodeAlongItsFacingOnlyWhenOn) {
  struct Case {
    bool on;
    float expectX;
  } cases[] = {{true, 1.5f}, {false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    root->setPosition(Vec3{0});
    root->setRotation(fromEuler(0, 90, 0));  // forward is world +x
    animator->applyRootMotion = c.on;
    animator->rebind();
    animator->setBool("hopping", true);
    frames(1);  // into Hop at time 0
    ASSERT_EQ(animator->currentStateName(), "Hop");
    frames(12);  // 1.5 cycles of one metre each, across the loop's seam
    EXPECT_NEAR(root->position().x, c.expectX, 1e-4f);
    EXPECT_NEAR(root->position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(animator->lastRootMotion().x, c.on ? 0.125f : 0.0f, 1e-5f);
  }
}

TEST_F(AnimFixture, PlayJumpsToAStateFromANormalisedTime) {
  animator->play("Throw", 0.5f);
  frames(1);  // from 0.5 on: the event at exactly 0.5 still fires
  EXPECT_EQ(receiver->released, 1);
  EXPECT_NEAR(hand->localPosition().x, 0.625f, 1e-5f);
  animator->play(Animator::stateHash("Throw"), 0.6f);
  frames(1);
  EXPECT_EQ(receiver->released, 1);  // started past the release
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 0.725f);
  // Unknown states are reported and change nothing.
  animator->play("Dance", 0);
  animator->play(12345, 0);
  EXPECT_EQ(animator->currentStateName(), "Throw");
  EXPECT_NE(log::lastLine().find("no state with hash 12345"), std::string::npos);
}

TEST_F(AnimFixture, RebindFollowsTheSkeletonAsItIsNow) {
  frames(2);
  // A cut moves the hand out from under the enemy: until the rebind it is still driven.
  Node* severed = engine.scene().createNode("cutOff");
  hand->setParent(severed);
  frames(1);
  EXPECT_NEAR(hand->localPosition().z, 0.75f, 1e-5f);
  animator->rebind();
  EXPECT_EQ(animator->boundBoneCount(), 1);
  hand->setLocalPosition({0, 0, -3});
  frames(2);
  EXPECT_EQ(hand->localPosition(), Vec3(0, 0, -3));
  // A replaced bone of the same name is found by the next rebind.
  Node* newHand = engine.scene().createNode("Hand", arm);
  animator->rebind();
  EXPECT_EQ(animator->bone("Arm/Hand"), newHand);
  frames(2);
  EXPECT_NEAR(newHand->localPosition().z, 0.5f, 1e-5f);
  // A destroyed bone just stops being animated.
  engine.scene().destroy(newHand);
  frames(2);
  EXPECT_EQ(animator->bone("Arm/Hand"), nullptr);
}

TEST_F(AnimFixture, RebindRestartsTheMachineAndTheStateCanBeRestored) {
  animator->setFloat("offset", 0.3f);
  animator->setBool("walking", true);
  frames(5);
  ASSERT_EQ(animator->currentStateName(), "Walk");
  const int32_t hash = animator->currentStateHash();
  const float time = animator->currentNormalizedTime();
  const float offset = animator->getFloat("offset");
  animator->applyRootMotion = true;
  animator->rebind();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), 0);
  EXPECT_FALSE(animator->getBool("walking"));
  EXPECT_FLOAT_EQ(animator->getFloat("offset"), 0);
  EXPECT_TRUE(animator->applyRootMotion);  // switches are the caller's, not the machine's
  animator->setFloat("offset", offset);
  animator->setBool("walking", true);
  animator->play(hash, time);
  frames(1);
  EXPECT_EQ(animator->currentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator->currentNormalizedTime(), time + 0.125f);
}

TEST_F(AnimFixture, WrongParametersAreReportedAndIgnored) {
  animator->setBool("Throw", true);
  EXPECT_NE(log::lastLine().find("parameter \"Throw\" is a trigger, not a bool"),
            std::string::npos);
  animator->setFloat("nope", 1);
  EXPECT_NE(log::lastLine().find("no parameter \"nope\" in anim/fixture.json"), std::string::npos);
  EXPECT_FALSE(animator->hasParameter("nope"));
  EXPECT_TRUE(animator->hasParameter("walking"));
  frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimFixture, SceneFilesSetTheAnimatorAndUiCanFireTriggers) {
  const char* text = R"({"nodes": [{"name": "Dummy", "components": [
      {"type": "Animator", "controller": "anim/fixture.json", "applyRootMotion": true,
       "fireEvents": false, "speed": 2}],
      "children": [{"name": "Arm", "children": [{"name": "Hand"}]}]}]})";
  ASSERT_EQ(loadSceneJson(nlohmann::json::parse(text), "dummy.json", engine.scene()), "");
  auto* a = engine.scene().findByName("Dummy")->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->applyRootMotion);
  EXPECT_FALSE(a->fireEvents);
  EXPECT_EQ(a->boundBoneCount(), 2);
  OpFn fire = findOperation(*a, "SetTrigger");
  ASSERT_TRUE(fire);
  OpArg arg;
  arg.kind = OpArg::Kind::String;
  arg.s = "Throw";
  fire(arg);
  frames(3);  // speed 2: a quarter of the throw per frame after entering it
  EXPECT_EQ(a->currentStateName(), "Throw");
  EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0.5f);
  EXPECT_EQ(engine.scene().system<AnimatorSystem>().animatorCount(), 2u);
  engine.scene().destroy(&a->node());
  frames(1);
  EXPECT_EQ(engine.scene().system<AnimatorSystem>().animatorCount(), 1u);
}

TEST(AnimatorStateHash, IsFnv1aOfTheName) {
  // Known FNV-1a values: stable across runs, builds and machines.
  EXPECT_EQ(uint32_t(animatorStateHash("")), 0x811c9dc5u);
  EXPECT_EQ(uint32_t(animatorStateHash("a")), 0xe40c292cu);
  EXPECT_NE(animatorStateHash("Walk"), animatorStateHash("Hop"));
}

}  // namespace
}  // namespace arc
