/*
 * Follows input from queued events to what one frame sees, then through scripts and recordings
 * that produce the same events. Events put in the queue take effect at the next beginFrame, and
 * the first tests call it directly to control each frame. The later ones step an Engine: a script
 * feeds it from the onInput hook, and a recorder listens on onInputQueued. The last test joins
 * both, so the recorder's output must stay readable by the script parser.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"

namespace arc {
namespace {

// Both events are queued before the first beginFrame, yet the release is held back for the second.
// Without that, a tap shorter than a frame would never show as pressed. The touch still counts in
// the frame where it is Ended and is gone in the one after.
TEST(Input, PressAndReleaseOfOneFrameAreSeenInTurn) {
  Input in;
  in.queue({PointerEvent::Type::Press, 0, {10, 20}});
  in.queue({PointerEvent::Type::Release, 0, {10, 20}});
  in.beginFrame();
  EXPECT_TRUE(in.getMouseButtonDown());
  EXPECT_TRUE(in.getMouseButton());
  EXPECT_FALSE(in.getMouseButtonUp());
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  in.beginFrame();
  EXPECT_FALSE(in.getMouseButtonDown());
  EXPECT_TRUE(in.getMouseButtonUp());
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_FALSE(in.getMouseButtonUp());
}

TEST(Input, MovesUpdatePositionAndPhase) {
  Input in;
  in.queue({PointerEvent::Type::Press, 0, {0, 0}});
  in.beginFrame();
  // A second frame with no new events takes the touch from Began to Stationary.
  in.beginFrame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  in.queue({PointerEvent::Type::Move, 0, {5, 6}});
  in.queue({PointerEvent::Type::Move, 0, {7, 9}});
  in.beginFrame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  // Two moves in one frame merge into one. The delta runs from the previous frame's position (0,
  // 0) to the last move (7, 9), not just the (2, 3) between the two moves.
  EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(7, 9));
  EXPECT_EQ(in.mousePosition(), Vec2(7, 9));
}

// getKeyDown and getKeyUp mark the single frame of the change, while getKey stays true across
// frames without events until the release arrives.
TEST(Input, KeysAreDownForOneFrameHeldUntilReleased) {
  Input in;
  in.queue(KeyEvent{Key::Space, true});
  in.beginFrame();
  EXPECT_TRUE(in.getKeyDown(Key::Space));
  EXPECT_TRUE(in.getKey(Key::Space));
  in.beginFrame();
  EXPECT_FALSE(in.getKeyDown(Key::Space));
  EXPECT_TRUE(in.getKey(Key::Space));
  in.queue(KeyEvent{Key::Space, false});
  in.beginFrame();
  EXPECT_TRUE(in.getKeyUp(Key::Space));
  EXPECT_FALSE(in.getKey(Key::Space));
}

// fx and fy are fractions of the screen while x and y are pixels: on a 100 by 200 screen, 0.5 and
// 0.25 give (50, 50).
TEST(InputScript, PlaysEventsAtFramesAndTimesInScreenFractions) {
  Engine e;
  e.screenWidth = 100;
  e.screenHeight = 200;
  InputScript s;
  std::string err;
  ASSERT_TRUE(s.parse(R"({"events": [
      {"frame": 2, "action": "tap", "fx": 0.5, "fy": 0.25},
      {"time": 0.09, "action": "press", "x": 1, "y": 2}]})",
                      "script.json", err))
      << err;
  // Feeding from onInput lets an event show in the very step it is due, which the exact frame
  // numbers below rely on.
  e.onInput = [&s](Engine& en) { s.feed(en); };
  std::vector<std::pair<int, Vec2>> downs;
  for (int i = 0; i < 8; ++i) {
    e.step(1.0f / 60);
    if (e.input.getMouseButtonDown()) downs.push_back({e.time.frameCount, e.input.mousePosition()});
  }
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].first, 2);
  EXPECT_EQ(downs[0].second, Vec2(50, 50));
  // 0.09 * 60 is 5.4, so frame 5 is still too early and the press lands on frame 6.
  EXPECT_EQ(downs[1].first, 6);  // 0.09 s at 1/60 s per frame
  EXPECT_EQ(downs[1].second, Vec2(1, 2));
}

// Several cases hold numbers that would look valid after narrowing: a pointer of 4294967296 would
// become 0 and a screen width of 4294967297 would become 1. Others pass the range of the type
// itself, such as 1e39 for a float or 1e400 for a double.
TEST(InputScript, BadScriptsNameTheFieldAndLeaveNothingHalfLoaded) {
  struct Case {
    const char* text;
    // Looked for anywhere in the error, so a case may name a JSON path or a piece of the message.
    const char* where;
  } cases[] = {
      {"nope", "at /"},
      {R"({"events": 3})", "/events"},
      {R"({"events": [{"action": "tap", "x": 1, "y": 1}]})", "/events/0"},
      {R"({"events": [{"frame": 1, "action": "jump", "x": 1, "y": 1}]})", "/events/0/action"},
      {R"({"events": [{"frame": -1, "x": 1, "y": 1}]})", "/events/0/frame"},
      {R"({"events": [{"frame": 1, "fx": "a", "fy": 1}]})", "/events/0"},
      {R"({"events": [{"frame": 1}]})", "needs a position"},
      {R"({"events": [{"frame": 1, "action": 3, "x": 1, "y": 1}]})", "/events/0/action"},
      {R"({"events": [{"frame": 1, "action": ["tap"], "x": 1, "y": 1}]})", "/events/0/action"},
      {R"({"events": [{"frame": 1, "action": {}, "x": 1, "y": 1}]})", "/events/0/action"},
      {R"({"events": [{"frame": 4294967296, "x": 1, "y": 1}]})", "/events/0/frame"},
      {R"({"events": [{"frame": 1, "x": 1e39, "y": 1}]})", "/events/0"},
      {R"({"events": [{"time": 1e400, "x": 1, "y": 1}]})", "/events/0/time: number overflow"},
      {R"({"events": [{"frame": 1, "x": 1, "y": 1, "pointer": 4294967296}]})", "/events/0/pointer"},
      {R"({"events": [{"frame": 1, "action": "keydown", "key": "f9"}]})", "/events/0/key"},
      {R"({"events": [{"frame": 1, "action": "focus"}]})", "/events/0/focused"},
      {R"({"seed": -4, "events": []})", "/seed"},
      {R"({"fixedDt": 0, "events": []})", "/fixedDt"},
      {R"({"screen": [540], "events": []})", "/screen"},
      {R"({"screen": [4294967297, 960], "events": []})", "/screen"},
      {R"({"fixedDt": 1e300, "events": []})", "/fixedDt"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.parse(c.text, "bad.json", err)) << c.text;
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.where), std::string::npos) << err;
  }
}

// A session recorded frame by frame and played back from the written script: the same
// pointer, key and focus events reach the same frames, a deferred release is written once, and
// the header names the run.
TEST(InputRecorder, ARecordedSessionPlaysBackFrameForFrame) {
  // What one frame shows to the game. The frame number is part of the comparison, so an event
  // replayed a single frame late makes the logs differ.
  struct Seen {
    int frame;
    bool down, up, escape, focused;
    Vec2 at;
    bool operator==(const Seen&) const = default;
  };
  // Both runs go through this one loop with the same time step, so a difference between the logs
  // can only come from the input.
  auto watch = [](Engine& e, std::vector<Seen>& log, int frames) {
    for (int i = 0; i < frames; ++i) {
      e.step(1.0f / 60);
      const Input& in = e.input;
      log.push_back({e.time.frameCount, in.getMouseButtonDown(), in.getMouseButtonUp(),
                     in.getKeyDown(Key::Escape), e.focused(), in.mousePosition()});
    }
  };
  std::vector<Seen> live, replayed;
  nlohmann::json recorded;
  {
    Engine e;
    e.screenWidth = 100;
    e.screenHeight = 200;
    InputRecorder rec(42, 1.0f / 60, 100, 200);
    // The hook holds `rec` by reference, so this engine must not step once the recorder is gone.
    e.onInputQueued = [&rec](const Engine& en) { rec.capture(en); };
    // Two idle frames come first, so the script also has to keep the wait before the first event.
    watch(e, live, 2);
    e.input.queue(PointerEvent{PointerEvent::Type::Press, 0, {10, 20}});
    e.input.queue(PointerEvent{PointerEvent::Type::Release, 0, {30, 40}});  // waits a frame
    e.input.queue(KeyEvent{Key::Escape, true});
    watch(e, live, 2);
    e.queueFocus(false);
    watch(e, live, 2);
    recorded = rec.script();
    // Press, release, Escape and the focus change. The release waits a frame in the queue, and
    // writing it in both frames would make five.
    EXPECT_EQ(rec.eventCount(), 4u);
  }
  EXPECT_EQ(recorded["seed"], 42);
  EXPECT_EQ(recorded["screen"], nlohmann::json({100, 200}));
  Engine e;
  e.screenWidth = 100;
  e.screenHeight = 200;
  InputScript script;
  std::string err;
  ASSERT_TRUE(script.parse(recorded.dump(), "recorded.json", err)) << err;
  EXPECT_EQ(script.seed, 42u);
  EXPECT_FLOAT_EQ(*script.fixedDt, 1.0f / 60);
  e.onInput = [&script](Engine& en) { script.feed(en); };
  watch(e, replayed, 6);
  EXPECT_EQ(replayed, live);
  // Equal logs alone would also pass if neither run saw any input. The press and Escape belong to
  // the third frame and the release to the fourth, and focus is still lost in the last.
  EXPECT_TRUE(live[2].down && live[2].escape && live[3].up && !live[5].focused);
}

}  // namespace
}  // namespace arc
