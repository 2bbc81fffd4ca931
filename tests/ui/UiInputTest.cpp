// Touches on the UI: bound operations, groups that do not take touches, what the world sees.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"
#include "tests/ui/UiFixture.h"

namespace arc::test {
namespace {

// The centre is in screen pixels, the same space that pointer events use. A missing name is
// recorded as a failure and gives (0, 0), so the test goes on instead of dereferencing null; a
// node that is found must carry a UIRect.
Vec2 centreOf(Engine& e, const char* name) {
  Node* n = e.scene().findByName(name);
  EXPECT_NE(n, nullptr) << name;
  return n ? n->getComponent<UIRect>()->screenRect().center() : Vec2(0);
}

// Press and release are queued together, so the next frame takes in the whole tap. Nothing happens
// until the caller runs that frame.
void tapAt(Engine& e, Vec2 p) {
  e.input.queue({PointerEvent::Type::Press, 0, p});
  e.input.queue({PointerEvent::Type::Release, 0, p});
}

// Dereferences without a check, so the scene must already hold a Counter.
Counter& counter(Engine& e) {
  return *e.scene().findFirst<Counter>();
}

// The parameter is the screen size in pixels.
class UiInput : public ::testing::TestWithParam<Vec2> {};

// Headless at the default phone size and in a 9:16 window.
TEST_P(UiInput, PressOnAControlCallsItsOperationAndHidesTheTouchFromTheWorld) {
  Vec2 screen = GetParam();
  auto e = makeEngine(int(screen.x), int(screen.y));
  loadFixture(*e, "fixture.json");
  frame(*e);
  e->input.queue({PointerEvent::Type::Press, 0, centreOf(*e, "StartButton")});
  frame(*e);
  // The operation runs on the press, while the finger is still down.
  EXPECT_EQ(counter(*e).hits, 1);
  // The raw button state still reports the press; pointerOverUi is what tells the world that the
  // touch belongs to the UI.
  EXPECT_TRUE(e->input.getMouseButtonDown());
  EXPECT_TRUE(e->input.pointerOverUi);
  frame(*e);  // held: still the UI's touch
  EXPECT_TRUE(e->input.pointerOverUi);
  e->input.queue({PointerEvent::Type::Release, 0, centreOf(*e, "StartButton")});
  frame(*e);
  EXPECT_TRUE(e->input.getMouseButtonUp());
  EXPECT_TRUE(e->input.pointerOverUi) << "the release of a UI touch is the UI's too";
  // The flag outlives the release by that one frame, then clears here.
  frame(*e);
  EXPECT_FALSE(e->input.pointerOverUi);
  EXPECT_EQ(counter(*e).hits, 1) << "holding and releasing do not press again";
}

// Two 9:16 sizes, one of them at half scale, and a taller 9:20 one. Touch positions are looked up
// anew for each size.
INSTANTIATE_TEST_SUITE_P(Screens, UiInput,
                         ::testing::Values(Vec2(1080, 1920), Vec2(540, 960), Vec2(720, 1600)));

TEST(UiInputRules, AGroupThatTakesNoTouchesLetsThemThroughToTheWorld) {
  auto e = makeEngine(1080, 1920);
  loadFixture(*e, "fixture.json");
  frame(*e);
  tapAt(*e, centreOf(*e, "LockedButton"));
  frame(*e);
  EXPECT_EQ(counter(*e).hits, 0);
  EXPECT_FALSE(e->input.pointerOverUi);
  EXPECT_TRUE(e->input.getMouseButtonDown()) << "the world still gets the press";

  // Turning touches back on makes the same control react.
  e->scene().findByName("Locked")->getComponent<UIGroup>()->setTakesTouches(true);
  frame(*e);
  tapAt(*e, centreOf(*e, "LockedButton"));
  frame(*e);
  // The count goes from 0 to 1: the tap made while the group let touches through is not replayed.
  EXPECT_EQ(counter(*e).hits, 1);

  // An outer group switched off silences everything under it, and inactive controls do nothing.
  e->scene().findByName("Buttons")->getComponent<UIGroup>()->interactable = false;
  frame(*e);
  tapAt(*e, centreOf(*e, "StartButton"));
  frame(*e);
  // Still 1 from the tap before, so the switched-off group added nothing.
  EXPECT_EQ(counter(*e).hits, 1);
  e->scene().findByName("Buttons")->getComponent<UIGroup>()->interactable = true;
  // Read while the button is active, so the tap lands where it used to be without looking up an
  // inactive node.
  Vec2 start = centreOf(*e, "StartButton");
  e->scene().findByName("StartButton")->setActive(false);
  frame(*e);
  tapAt(*e, start);
  frame(*e);
  EXPECT_EQ(counter(*e).hits, 1);
}

TEST(UiInputRules, TheTopmostTargetTakesThePressAndPlainImagesBlockWithoutCalling) {
  auto e = makeEngine(1080, 1920);
  loadFixture(*e, "fixture.json");
  Scene& s = e->scene();
  Node* start = s.findByName("StartButton");
  // A second control drawn later over the same spot.
  Node* over = s.createNode("Over", start->parent());
  // Same parent and same local position as StartButton, so a tap at that button's centre falls on
  // both.
  over->setLocalPosition(start->localPosition());
  over->addComponent<UIRect>()->size = {400, 200};
  auto* b = over->addComponent<UIButton>();
  b->target = &counter(*e);
  b->operation = "Choose";
  // Parsed to the integer 1, which reaches choose as true and sets lastChoice to 1. The field
  // starts at -1, so a call with either value would show.
  b->argument = "true";
  frame(*e);
  tapAt(*e, centreOf(*e, "StartButton"));
  frame(*e);
  EXPECT_EQ(counter(*e).hits, 0);
  EXPECT_EQ(counter(*e).lastChoice, 1);

  // The title bar is an image that catches touches: nothing is called, the world ignores it.
  frame(*e);
  // The earlier tap was over the UI too. These frames let its flag clear, so the check below
  // speaks for the new tap.
  frame(*e);
  tapAt(*e, centreOf(*e, "Title"));
  frame(*e);
  EXPECT_TRUE(e->input.pointerOverUi);
  EXPECT_EQ(counter(*e).hits, 0);
  // The touch is caught although no button is there, so pointerOverUi cannot be worked out from
  // buttonAt.
  EXPECT_EQ(s.findSystem<UiSystem>()->buttonAt(centreOf(*e, "Title")), nullptr);
}

TEST(UiInputRules, ScriptedTapsFindControlsByName) {
  auto e = makeEngine(1080, 1920);
  loadFixture(*e, "fixture.json");
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse(R"({"events": [{"frame": 2, "action": "tap", "control": "StartButton"},
                                          {"frame": 5, "action": "tap", "control": "LockedButton"}]})",
                           "taps.json", error))
      << error;
  // The script is captured by reference and must stay alive while the engine is stepped.
  e->onInput = [&script](Engine& en) { script.feed(en); };
  // Ten frames reach past both events, at 2 and 5. The tap on the locked button adds nothing,
  // which leaves one hit.
  for (int i = 0; i < 10; ++i)
    frame(*e);
  EXPECT_EQ(counter(*e).hits, 1);
}

TEST(UiButtonArguments, TextBecomesTheArgumentEachOperationExpects) {
  struct Case {
    const char* text;
    OpArg::Kind kind;
    int i;
    float f;
  };
  // Booleans become the integers 1 and 0, numbers fill both fields, with the integer cut towards
  // zero (-2.5 gives -2), and other text leaves both at 0.
  const Case cases[] = {
      {"", OpArg::Kind::None, 0, 0},           {"true", OpArg::Kind::Int, 1, 1},
      {"false", OpArg::Kind::Int, 0, 0},       {"42", OpArg::Kind::Int, 42, 42},
      {"-2.5", OpArg::Kind::Float, -2, -2.5f}, {"level", OpArg::Kind::String, 0, 0}};
  for (const Case& c : cases) {
    OpArg a = UIButton::parseArgument(c.text);
    EXPECT_EQ(a.kind, c.kind) << c.text;
    EXPECT_EQ(a.i, c.i) << c.text;
    EXPECT_FLOAT_EQ(a.f, c.f) << c.text;
  }
  auto e = makeEngine(1080, 1920);
  Node* n = e->scene().createNode("B");
  auto* target = n->addComponent<Counter>();
  auto* b = n->addComponent<UIButton>();
  b->target = target;
  b->operation = "SetValue";
  b->argument = "0.75";
  // press returns whether the operation could be called, so the two failing cases below are told
  // apart from this one by its result.
  EXPECT_TRUE(b->press());
  EXPECT_FLOAT_EQ(target->lastValue, 0.75f);
  b->operation = "NoSuchThing";
  EXPECT_FALSE(b->press()) << "an unknown operation warns instead of crashing";
  b->target = nullptr;
  EXPECT_FALSE(b->press());
}

}  // namespace
}  // namespace arc::test
