/*
 * Runs the shipped enemy controller on a node tree built to match it, then checks the controller
 * parser's messages and the exit-time rule of a looping state. The fixture points the shared
 * Assets root at the shipped files and clears AnimLibrary before the animator gets its controller.
 * The enemy tests set parameters, step the engine at 60 frames a second and wait for a named
 * state. The parser and playback tests build their controllers from JSON text, and the playback
 * test advances time by hand without an engine.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimLoader.h"
#include "platform/anim/AnimModule.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace arc {
namespace {

// Events in the enemy's clips reach these methods through the operation names registered in
// reflect, so a name here must match the function name in the clip. Counts are kept instead of
// flags so that a second call for the same throw shows up.
class ThrowReceiver : public Component {
  ARC_COMPONENT(ThrowReceiver)
  int released = 0, ended = 0;
  void reflect(Reflector& r) override {
    r.op("Release", this, &ThrowReceiver::Release);
    r.op("EndThrow", this, &ThrowReceiver::EndThrow);
  }
  void Release() { ++released; }
  void EndThrow() { ++ended; }
};

// The enemy skeleton as docs/anim.md lays it out.
Node* buildHumanoid(Scene& scene) {
  Node* enemy = scene.createNode("Enemy");
  // Returns the new child, so nested calls build a chain from the inside out: Spine is made under
  // Hips first, then Chest under Spine.
  auto add = [&scene](Node* parent, const char* name) { return scene.createNode(name, parent); };
  Node* hips = add(enemy, "Hips");
  Node* chest = add(add(hips, "Spine"), "Chest");
  add(chest, "Head");
  add(add(add(chest, "UpperArm.L"), "LowerArm.L"), "Hand.L");
  add(add(add(chest, "UpperArm.R"), "LowerArm.R"), "Hand.R");
  add(add(hips, "UpperLeg.L"), "LowerLeg.L");
  add(add(hips, "UpperLeg.R"), "LowerLeg.R");
  return enemy;
}

struct EnemyControllerFixture : ::testing::Test {
  Engine engine;
  Node* enemy = nullptr;
  Animator* anim = nullptr;
  ThrowReceiver* receiver = nullptr;
  void SetUp() override {
    log::setStderr(false);
    registerAnimComponents();
    Assets::instance().setRoot(ARC_ASSET_DIR);
    AnimLibrary::instance().clear();
    enemy = buildHumanoid(engine.scene());
    receiver = enemy->addComponent<ThrowReceiver>();
    anim = enemy->addComponent<Animator>();
    // The skeleton is complete before the controller is named, because bones are bound by their
    // path below this node. The load error is read without stepping a frame, and a failed ASSERT
    // in SetUp keeps the test body from running.
    anim->controller = "anim/enemy.json";
    ASSERT_EQ(anim->loadError(), "");
  }
  // Runs until the state is reached (and any fade into it has ended), at most `limit` frames.
  bool runUntil(const std::string& state, int limit = 300) {
    // A frame is stepped before the first check, so a call costs at least one frame even when the
    // state is already current. The state name changes when a fade begins, which is why
    // inTransition is checked too. The default limit of 300 frames is five seconds of game time.
    for (int i = 0; i < limit; ++i) {
      engine.step(1.0f / 60);
      if (anim->currentStateName() == state && !anim->inTransition()) return true;
    }
    return false;
  }
};

TEST_F(EnemyControllerFixture, BindsTheWholeSkeletonAndHasTheBehaviourParameters) {
  // Hips, Spine, Chest and Head make 4, the arms add 3 each and the legs 2 each: 4 + 6 + 4 = 14,
  // which is each node below Enemy.
  EXPECT_EQ(anim->boundBoneCount(), 14);
  for (const char* p : {"offset", "walking", "hopping", "Throw", "GoBack"})
    EXPECT_TRUE(anim->hasParameter(p)) << p;
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(EnemyControllerFixture, WalkHopThrowAndGoBackAsTheEnemyDrivesThem) {
  anim->setFloat("offset", 0.4f);
  anim->setBool("walking", true);
  ASSERT_TRUE(runUntil("Walk"));
  // Losing a leg: hop, moved by root motion along the enemy's facing.
  anim->setBool("walking", false);
  // Both parameters change between two frames, so the machine never runs a frame with walking and
  // hopping both off.
  anim->setBool("hopping", true);
  anim->applyRootMotion = true;
  ASSERT_TRUE(runUntil("Hop"));
  // Taken only once the fade into Hop has ended, so the next 60 frames measure one full second of
  // hopping. The enemy is never turned here, so its facing is world +z.
  const Vec3 start = enemy->position();
  for (int i = 0; i < 60; ++i)
    engine.step(1.0f / 60);
  EXPECT_NEAR(enemy->position().z - start.z, 1.0f, 0.02f);  // about 1 m/s
  // Back on two legs, armed, on a platform: throw, release, end, go back, idle.
  anim->applyRootMotion = false;
  anim->setBool("hopping", false);
  ASSERT_TRUE(runUntil("Idle"));
  anim->setTrigger("Throw");
  ASSERT_TRUE(runUntil("Throw"));
  // Stops at the first end event or after two seconds, so a clip that lost its event fails the
  // checks below instead of looping forever.
  for (int i = 0; i < 120 && receiver->ended == 0; ++i)
    engine.step(1.0f / 60);
  EXPECT_EQ(receiver->released, 1);
  EXPECT_EQ(receiver->ended, 1);
  anim->setTrigger("GoBack");
  // The limit is 30 frames, half a second, so a slow or missing reaction to the trigger fails
  // here.
  ASSERT_TRUE(runUntil("GoBack", 30));
  ASSERT_TRUE(runUntil("Idle"));
  EXPECT_EQ(receiver->released, 1);
}

TEST(AnimLoader, ErrorsNameTheFileThePathAndWhatWasExpected) {
  Assets::instance().setRoot(ARC_TEST_DATA);
  AnimLibrary::instance().clear();
  // A small valid clip for the cases whose fault lies elsewhere in the controller.
  const char* clip =
      R"("clip": {"bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}}}})";  // closes its state
  // Paths in the messages count from 0: with keys at times 1 and 0.5, "rotation/1/0" means the
  // second key, first number, which is its time.
  struct Case {
    std::string text, expect;
  } cases[] = {
      {R"({"states": []})", "bad.json at /states: expected an array of at least one state"},
      {R"({"states": [{"name": "A"}]})", "bad.json at /states/0/clip: missing"},
      {R"({"states": [{"name": "A", "clip": "anim/none.json"}]})",
       "anim/none.json: cannot be read"},
      {R"({"states": [{"name": "A", "clip": {"bones": {"Arm": {"rotation": [[0, 1, 2]]}}}}]})",
       "bad.json at /states/0/clip/bones/Arm/rotation/0: expected a key [t, x, y, z]"},
      {R"({"states": [{"name": "A", "clip": {"bones": {"Arm": {"rotation": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}}}}]})",
       "rotation/1/0: key times must not decrease"},
      {R"({"states": [{"name": "A", "clip": {"bones": {"Arm": {"scale": []}}}}]})",
       "/states/0/clip/bones/Arm/scale: unknown track"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 2, "function": "Go"}]}}]})",
       "/states/0/clip/events/0/time: expected a normalised time in [0, 1]"},
      {R"({"states": [{"name": "A", )" + std::string(clip) + R"(, {"name": "A", )" + clip + "]}",
       "/states/1/name: a second state named \"A\""},
      {R"({"parameters": {"w": "int"}, "states": [{"name": "A", )" + std::string(clip) + "]}",
       "/parameters/w: expected \"float\", \"bool\" or \"trigger\""},
      {R"({"states": [{"name": "A", )" + std::string(clip) +
           R"(], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
       "/transitions/0/to: no state named \"B\""},
      {R"({"states": [{"name": "A", )" + std::string(clip) +
           R"(], "transitions": [{"from": "*", "to": "A"}]})",
       "/transitions/0: a transition needs conditions or an exit time"},
      {R"({"parameters": {"f": "float"}, "states": [{"name": "A", )" + std::string(clip) +
           R"(], "transitions": [{"from": "*", "to": "A", "conditions": [{"param": "f"}]}]})",
       "conditions/0: a float parameter needs \"greater\" or \"less\""},
      {R"({"states": [{"name": "A", "cycleOffset": "nope", )" + std::string(clip) + "]}",
       "/states/0/cycleOffset: no float parameter \"nope\""},
      {R"({"stats": []})", "bad.json at /stats: unknown controller key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // The JSON library throws on malformed text, so each case must be well-formed JSON that is
    // wrong only in content. The error string is new for each case and cannot carry over an
    // earlier message.
    auto controller = parseController(nlohmann::json::parse(c.text), "bad.json", error);
    EXPECT_EQ(controller, nullptr);
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  // An animator with a broken controller logs the error, names itself and stays inert.
  Engine engine;
  log::setStderr(false);
  Node* n = engine.scene().createNode("Broken");
  auto* a = n->addComponent<Animator>();
  a->controller = "anim/missing.json";
  EXPECT_NE(a->loadError().find("missing.json: cannot be read"), std::string::npos);
  EXPECT_NE(log::lastLine().find("Animator on \"Broken\""), std::string::npos);
  // Setting a parameter, playing a state and stepping a frame must all be harmless without a
  // controller, and the state hash stays 0.
  a->setBool("walking", true);
  a->play("Idle", 0);
  engine.step(0.1f);
  EXPECT_EQ(a->currentStateHash(), 0);
  // The root is shared by the whole process, so it goes back to the shipped assets for the tests
  // that run after this one.
  Assets::instance().setRoot(ARC_ASSET_DIR);
}

TEST(AnimatorPlaybackExitTime, LoopingStateLeavesAtThatPointOfAnyCycle) {
  const char* text = R"({"parameters": {"go": "bool"},
    "states": [{"name": "Loop", "clip": {"loop": true, "length": 1}},
               {"name": "Next", "clip": {"length": 1}}],
    "transitions": [{"from": "Loop", "to": "Next", "exitTime": 0.5,
                     "conditions": [{"param": "go", "is": true}]}]})";
  std::string error;
  auto controller = parseController(nlohmann::json::parse(text), "loop.json", error);
  ASSERT_TRUE(controller) << error;
  AnimatorPlayback playback(controller);
  std::vector<const AnimationEvent*> events;
  Vec3 root{0};
  for (int i = 0; i < 3; ++i)
    playback.advance(0.25f, events, root);  // 0.75: past 0.5
  // Index 0 is "go", the only parameter, and 1 stands for true. The exit point at 0.5 has already
  // passed in this cycle, so the next chance is 1.5; a plain "time is past 0.5" test would leave
  // on the very next step.
  playback.setValue(0, 1);
  for (int i = 0; i < 2; ++i)
    playback.advance(0.25f, events, root);  // 1.25: not yet
  EXPECT_EQ(playback.currentState(), 0);
  // Steps of 0.25 on a clip of length 1 are exact in binary, so the sixth one lands on 1.5 without
  // rounding.
  playback.advance(0.25f, events, root);  // crosses 1.5
  EXPECT_EQ(playback.currentState(), 1);
}

}  // namespace
}  // namespace arc
