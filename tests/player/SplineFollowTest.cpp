/*
 * Walks a follower along Bezier paths frame by frame and checks where it ends up, which events it
 * raises and how it pauses, restarts, changes spline and reports progress. The walking tests build
 * the path first, then the follower, call Init and only then set IsRunning; from there frames and
 * runUntil advance the engine, which moves m_t and the node. Events are observed through listeners
 * and through waypointFrames, which holds one entry per waypoint raised.
 */
#include <cmath>

#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

class SplineFollowTest : public PathFixture {};

TEST_F(SplineFollowTest, ThreeCurvesRaiseThreeWaypointsTheLastWithCompletion) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 5}, {0, 1.5f, 10}, {0, 1.5f, 15}});
  addFollower();
  int completedFrame = -1;
  follower->Completed.addListener([&] { completedFrame = engine.time.frameCount; });
  follower->Init();
  follower->IsRunning = true;
  ASSERT_TRUE(runUntil([&] { return follower->IsCompleted; }));
  ASSERT_EQ(waypointFrames.size(), 3u);
  // The end of the last curve counts as a waypoint too, raised in the same frame as Completed.
  EXPECT_EQ(waypointFrames.back(), completedFrame);
  EXPECT_FALSE(follower->IsRunning);
  EXPECT_EQ(follower->GetProgress(), 100);
  EXPECT_NEAR(follower->node().position().z, 15, 1e-3);

  frames(30);  // completion holds; nothing more is raised
  EXPECT_TRUE(follower->IsCompleted);
  EXPECT_EQ(waypointFrames.size(), 3u);
}

TEST_F(SplineFollowTest, StoppingAndStartingAgainContinuesFromTheSamePlace) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 20}});
  addFollower();
  follower->Init();
  follower->IsRunning = true;
  frames(40);
  follower->IsRunning = false;
  frames(1);
  const float stoppedAt = follower->m_t;
  ASSERT_GT(stoppedAt, 0.1f);
  frames(30);
  EXPECT_EQ(follower->m_t, stoppedAt);

  follower->IsRunning = true;
  frames(1);
  EXPECT_GT(follower->m_t, stoppedAt);
  // Forty frames covered more than 0.1, at least 0.0025 a frame on average, so catching up on the
  // 30 paused frames would add about 0.075 and break this bound.
  EXPECT_LT(follower->m_t, stoppedAt + 0.02f);
  EXPECT_TRUE(waypointFrames.empty());
}

TEST_F(SplineFollowTest, StartingAfterTheEndBeginsAgainAtTheOffset) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 4}});
  addFollower();
  follower->Offset = 1.25f;  // only the fraction counts
  follower->Init();
  follower->IsRunning = true;
  ASSERT_TRUE(runUntil([&] { return follower->IsCompleted; }));
  // Setting IsRunning on a completed follower is what rewinds it; Init is not called again.
  follower->IsRunning = true;
  frames(1);
  EXPECT_NEAR(follower->m_t, 0.25f, 0.03f);  // one frame of walking past it
  EXPECT_FALSE(follower->m_isCompleted);
}

TEST_F(SplineFollowTest, ProgressRoundsHalvesToEvenAndClamps) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 10}});
  addFollower();
  struct Case {
    float t;
    int progress;
  };
  // 0.125 gives 12.5, which goes down to the even 12, while 0.135 gives 13.5 and goes up to 14;
  // rounding halves up would turn the first into 13.
  for (const Case c : {Case{0.5f, 50},
                       {1.0f, 100},
                       {0.125f, 12},
                       {0.135f, 14},
                       {0.0f, 0},
                       {-0.2f, 0},
                       {1.3f, 100}}) {
    follower->m_t = c.t;
    EXPECT_EQ(follower->GetProgress(), c.progress) << "t = " << c.t;
  }
}

// Horizontal metres covered per second between two frames of the follower's node.
float horizontalPace(const Vec3& a, const Vec3& b) {
  // Height is left out, and dividing by kFrame is right only for positions exactly one frame
  // apart.
  return std::hypot(b.x - a.x, b.z - a.z) / kFrame;
}

TEST_F(SplineFollowTest, KeepsTheHorizontalPaceOnFlatGroundAndUpARamp) {
  const float rise = 10 * std::tan(30 * kDeg2Rad);
  addPath({{0, 1.5f, 0}, {0, 1.5f, 10}, {0, 1.5f + rise, 20}});
  addFollower(4);
  follower->Init();
  follower->IsRunning = true;
  frames(2);
  Vec3 previous = follower->node().position();
  frames(1);
  EXPECT_NEAR(horizontalPace(previous, follower->node().position()), 4, 0.01f);
  EXPECT_NEAR(length(follower->GetVel()), 4, 0.01f);

  // Past 0.7 the walk is well into the second curve, the 30 degree ramp.
  ASSERT_TRUE(runUntil([&] { return follower->m_t > 0.7f; }));
  previous = follower->node().position();
  frames(1);
  const Vec3 now = follower->node().position();
  EXPECT_NEAR(horizontalPace(previous, now), 4, 0.02f);
  EXPECT_GT(now.y, previous.y);
  // Holding 4 m/s across the ground needs 4 / cos 30, about 4.62 m/s, along the slope.
  EXPECT_NEAR(length(follower->GetVel()), 4 / std::cos(30 * kDeg2Rad), 0.02f);
}

TEST_F(SplineFollowTest, RollsItsNodeWithTheTwistOfThePath) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 10}}, {20, 20});
  addFollower();
  follower->Init();
  follower->IsRunning = true;
  frames(5);
  EXPECT_NEAR(follower->GetZTwist(), 20, 1e-3);
  const Vec3 up = follower->node().up();
  EXPECT_NEAR(angleBetween(up, kUp), 20, 0.1f);
  EXPECT_NEAR(angleBetween(follower->node().forward(), kForward), 0, 0.1f);
}

TEST_F(SplineFollowTest, WithoutAPathItSaysSoAndSwitchesItselfOff) {
  addFollower();
  follower->Spline = nullptr;
  // No frame runs after this, so Init itself has to log the message and disable the component.
  follower->Init();
  EXPECT_EQ(log::lastLine().find("Set Spline Field!") != std::string::npos, true);
  EXPECT_FALSE(follower->enabled());
}

TEST_F(SplineFollowTest, ContinuesIntoTheNextSpline) {
  BezierSpline* second = addPath({{0, 1.5f, 10}, {0, 1.5f, 15}, {0, 1.5f, 20}});
  BezierSpline* first = addPath({{0, 1.5f, 0}, {0, 1.5f, 10}});
  first->next = second;
  // The second spline is entered at its first control point, which lies at z = 10 where the first
  // one ends, so the walk has no gap.
  first->nextControlPoint = 0;
  spline = first;
  addFollower();
  follower->Init();
  follower->IsRunning = true;
  ASSERT_TRUE(runUntil([&] { return follower->IsCompleted; }));
  EXPECT_EQ(follower->m_spline.get(), second);
  EXPECT_NEAR(follower->node().position().z, 20, 1e-3);
}

TEST_F(SplineFollowTest, AForkHandlerChoosesTheBranch) {
  BezierSpline* branch = addPath({{0, 1.5f, 5}, {10, 1.5f, 5}});
  BezierSpline* main = addPath({{0, 1.5f, 0}, {0, 1.5f, 5}, {0, 1.5f, 10}});
  // Knots sit at every third control point of a cubic path, so 3 is the knot at z = 5, where the
  // branch begins.
  main->branchPoints = {3};
  main->branchSplines = {branch};
  spline = main;
  addFollower();
  int forks = 0;
  follower->Fork.addListener([&](SplineFork& fork) {
    ++forks;
    EXPECT_EQ(fork.controlPoint, 3);
    // The fork arrives by reference: the index written here picks from branchSplines, and only
    // that branch reaches x = 10.
    fork.selectedBranch = 0;
  });
  follower->Init();
  follower->IsRunning = true;
  ASSERT_TRUE(runUntil([&] { return follower->IsCompleted; }));
  EXPECT_EQ(forks, 1);
  EXPECT_NEAR(follower->node().position().x, 10, 1e-3);
}

}  // namespace
}  // namespace arc::test
