#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/FrameProfile.h"

namespace arc {
namespace {

// Waits until the steady clock has moved on by at least `ms`.
void spin(double ms) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
  while (std::chrono::steady_clock::now() < until) {
  }
}

TEST(FrameProfile, NestedPhaseTimeIsChargedToTheInnerPhaseOnly) {
  FrameProfile p;
  p.beginFrame();
  {
    ProfileScope physics(FramePhase::Physics, p);
    {
      ProfileScope contacts(FramePhase::Contacts, p);
      spin(2);
    }
  }
  p.leave();  // an unmatched leave is ignored
  p.endFrame();
  EXPECT_GE(p.last()[size_t(FramePhase::Contacts)], 2.0);
  EXPECT_LT(p.last()[size_t(FramePhase::Physics)], p.last()[size_t(FramePhase::Contacts)]);
  EXPECT_EQ(p.last()[size_t(FramePhase::Render)], 0.0);
  EXPECT_DOUBLE_EQ(p.lastFrameMs(),
                   p.last()[size_t(FramePhase::Physics)] + p.last()[size_t(FramePhase::Contacts)]);

  p.beginFrame();
  p.endFrame();  // an empty frame halves the mean and keeps the worst
  EXPECT_EQ(p.frames(), 2);
  EXPECT_DOUBLE_EQ(p.mean()[size_t(FramePhase::Contacts)],
                   p.worst()[size_t(FramePhase::Contacts)] / 2);
}

TEST(FrameProfile, NestingDeeperThanTrackedStillReturnsToTheOuterPhase) {
  FrameProfile p;
  p.beginFrame();
  p.enter(FramePhase::Physics);
  for (int i = 0; i < 12; ++i)
    p.enter(FramePhase::Contacts);
  for (int i = 0; i < 12; ++i)
    p.leave();
  spin(2);
  p.leave();
  p.endFrame();
  EXPECT_GE(p.last()[size_t(FramePhase::Physics)], 2.0);
}

// The engine charges its own phases; a phase left open between frames is dropped.
TEST(FrameProfile, EngineFrameChargesItsPhases) {
  Engine e;
  e.step(1.0f / 60);
  e.profile.enter(FramePhase::Update);
  e.step(1.0f / 60);
  EXPECT_EQ(e.profile.frames(), 2);
  EXPECT_EQ(e.profile.last()[size_t(FramePhase::Render)], 0.0);  // nothing draws headless
  EXPECT_GT(e.profile.lastFrameMs(), 0.0);
  EXPECT_EQ(&frameProfile(), &e.profile);
  EXPECT_STREQ(phaseName(FramePhase::Contacts), "contacts");
}

}  // namespace
}  // namespace arc
