/*
 * Runs coroutine sequences on a component and checks when they resume and what ends them. The
 * fixture holds one engine and one Waiter, and run steps whole frames of 0.1 s. Waiter's
 * coroutines write to its log as they go, and the timed ones add the real clock in tenths of a
 * second, so the log shows both order and time.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace arc {
namespace {

constexpr float kDt = 0.1f;

class Waiter : public Component {
  ARC_COMPONENT(Waiter)
  std::vector<std::string> log;
  Sequence scaled(float s) {
    log.push_back("scaled-begin");
    co_await waitSeconds(s);
    // Rounding to whole tenths absorbs the error of the summed clock: 4.0 s is logged as "@40".
    log.push_back("scaled-end@" + std::to_string(int(std::lround(time().unscaledTime * 10))));
  }
  Sequence real(float s) {
    log.push_back("real-begin");
    co_await waitRealSeconds(s);
    log.push_back("real-end@" + std::to_string(int(std::lround(time().unscaledTime * 10))));
  }
  // Owners live in locals; the condition captures a plain pointer (see waitUntil).
  Sequence until(std::shared_ptr<int> flag) {
    // The flag parameter lives in the coroutine's own frame and keeps the int alive across the
    // wait, so the plain pointer stays valid.
    int* value = flag.get();
    co_await waitUntil([value] { return *value == 1; });
    log.push_back("until-end use_count=" + std::to_string(flag.use_count()));
  }
  Sequence frames() {
    for (int i = 0; i < 3; ++i) {
      log.push_back("frame" + std::to_string(time().frameCount));
      co_await nextFrame();
    }
  }
};

struct SequenceFixture : ::testing::Test {
  Engine engine;
  Waiter* w = nullptr;
  void SetUp() override { w = engine.scene().createNode("w")->addComponent<Waiter>(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i)
      engine.step(kDt);
  }
};

// startSequence runs the body up to its first wait before it returns, so the log has a line
// without a single step.
TEST_F(SequenceFixture, FirstStepRunsAtOnce) {
  w->startSequence(w->scaled(1));
  ASSERT_EQ(w->log.size(), 1u);
  EXPECT_EQ(w->log[0], "scaled-begin");
}

// At a scale of 0.25 one scaled second takes 4 real seconds, or 40 frames, while the real wait
// ends after 10.
TEST_F(SequenceFixture, ScaledWaitStretchesInSlowMotionRealWaitDoesNot) {
  engine.time.timeScale = 0.25f;
  w->startSequence(w->scaled(1));  // 1 s scaled = 4 s real
  w->startSequence(w->real(1));
  run(60);
  std::vector<std::string> expected = {"scaled-begin", "real-begin", "real-end@10",
                                       "scaled-end@40"};
  EXPECT_EQ(w->log, expected);
}

// After a stall real time is counted in full; only the gameplay step is capped.
TEST_F(SequenceFixture, AStallCountsInFullOnRealClocksAndCapsOnlyTheGameplayStep) {
  // 12 s at 0.5 s per step ends on step 24. If the cap also applied to real time, the wait would
  // take longer.
  w->startSequence(w->real(12));
  for (int i = 0; i < 30; ++i)
    engine.step(0.5f);
  EXPECT_DOUBLE_EQ(engine.time.unscaledTime, 15.0);
  EXPECT_FLOAT_EQ(engine.time.unscaledDeltaTime, 0.5f);
  EXPECT_NEAR(engine.time.time, 30 * engine.time.maximumDeltaTime, 1e-4);
  EXPECT_FLOAT_EQ(engine.time.deltaTime, engine.time.maximumDeltaTime);
  EXPECT_EQ(w->log.back(), "real-end@120");
}

TEST_F(SequenceFixture, TimeScaleZeroFreezesScaledWaits) {
  engine.time.timeScale = 0;
  w->startSequence(w->scaled(0.5f));
  run(30);
  EXPECT_EQ(w->log.size(), 1u);
  engine.time.timeScale = 1;
  // 0.6 s of game time leaves one frame of slack over the wait of 0.5 s.
  run(6);
  EXPECT_EQ(w->log.size(), 2u);
}

TEST_F(SequenceFixture, WaitUntilTestsOncePerFrameAndKeepsOwnersIntact) {
  auto flag = std::make_shared<int>(0);
  w->startSequence(w->until(flag));
  run(3);
  EXPECT_TRUE(w->log.empty());
  *flag = 1;
  run(1);
  ASSERT_EQ(w->log.size(), 1u);
  EXPECT_EQ(w->log[0], "until-end use_count=2");  // ours and the sequence's parameter
}

TEST_F(SequenceFixture, FrameWaitsResumeOncePerFrame) {
  engine.step(kDt);  // frame 1
  w->startSequence(w->frames());
  // The first line is logged at the start in frame 1 and two steps add the others; the third step
  // just lets the loop end.
  run(3);
  std::vector<std::string> expected = {"frame1", "frame2", "frame3"};
  EXPECT_EQ(w->log, expected);
}

TEST_F(SequenceFixture, EndsWithDeactivationDestroyAndStop) {
  w->startSequence(w->scaled(0.5f));
  w->node().setActive(false);
  // Deactivation ends the sequence at once, before the next step. Destruction further down is
  // deferred, so its count is read after one.
  EXPECT_EQ(engine.scene().sequenceCount(), 0u);
  w->node().setActive(true);
  run(10);
  EXPECT_EQ(w->log.size(), 1u);  // never resumed

  SequenceId id = w->startSequence(w->scaled(0.5f));
  w->stopSequence(id);
  run(10);
  EXPECT_EQ(w->log.size(), 2u);

  w->startSequence(w->scaled(0.5f));
  engine.scene().destroy(&w->node());
  engine.step(kDt);
  EXPECT_EQ(engine.scene().sequenceCount(), 0u);
}

TEST_F(SequenceFixture, DisablingTheBehaviourDoesNotEndItsSequences) {
  w->startSequence(w->scaled(0.5f));
  w->setEnabled(false);
  run(10);
  EXPECT_EQ(w->log.size(), 2u);
}

}  // namespace
}  // namespace arc
