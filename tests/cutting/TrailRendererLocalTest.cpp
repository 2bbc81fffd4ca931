// The local-space trail: smoothed tracing, point spacing, real-time lifetimes, the length cap,
// Reset, and a line that moves with its parent.
#include <vector>

#include "ShurikenFixture.h"
#include "game/cutting/TrailRenderer_Local.h"
#include "platform/core/Node.h"
#include "platform/render/LineRenderer.h"

namespace arc::test {
namespace {

class LocalTrail : public ShurikenFixture {
 protected:
  Node* holder = nullptr;  // parent of both the followed node and the trail
  Node* finger = nullptr;  // the followed node
  TrailRenderer_Local* trail = nullptr;
  LineRenderer* line = nullptr;

  void SetUp() override {
    ShurikenFixture::SetUp();
    holder = scene->createNode("Holder");
    holder->setPosition(Vec3(0, 2, 5));
    finger = scene->createNode("Finger", holder);
    Node* helper = scene->createNode("TrailHelper", holder);
    line = helper->addComponent<LineRenderer>();
    trail = helper->addComponent<TrailRenderer_Local>();
    trail->objToFollow = finger;
  }
  std::vector<float> pointsX() const {
    std::vector<float> xs;
    for (const Vec3& p : line->positions)
      xs.push_back(p.x);
    return xs;
  }
};

TEST_F(LocalTrail, StillNodeKeepsOnePointUntilItsLifetimeRunsOut) {
  finger->setLocalPosition(Vec3(0.3f, -0.2f, 0));
  frames(1);
  EXPECT_EQ(trail->myLine.get(), line);
  EXPECT_FALSE(line->useWorldSpace);
  ASSERT_EQ(line->positionCount(), 1);
  EXPECT_EQ(line->getPosition(0), Vec3(0.3f, -0.2f, 0));
  frames(56);
  EXPECT_EQ(line->positionCount(), 1);
  frames(4);  // one second of frames after the start
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(trail->timeLeft.empty());
}

TEST_F(LocalTrail, AJumpIsTracedBySeveralPointsClosingInOnTheNewPlace) {
  trail->lifeTime = 10;
  frames(1);
  finger->setLocalPosition(Vec3(1, 0, 0));
  frames(20);
  // The smoothed position closes 0.4 of the gap each frame: 0.4, 0.64, 0.784, 0.87 (too near
  // the last point), 0.922, and then never again more than 0.1 away from it.
  const std::vector<float> expected = {0, 0.4f, 0.64f, 0.784f, 0.92224f};
  ASSERT_EQ(line->positionCount(), int(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(pointsX()[i], expected[i], 1e-4f) << "point " << i;
  EXPECT_NEAR(trail->lastPosition.x, 0.92224f, 1e-4f);
}

TEST_F(LocalTrail, PointsFadeOnRealTimeEvenWhenTheGameIsPaused) {
  frames(1);
  engine.time.timeScale = 0;
  finger->setLocalPosition(Vec3(0, 1, 0));
  frames(3);
  EXPECT_EQ(line->positionCount(), 4);
  frames(70);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LocalTrail, TheCapKeepsTheNewestPointsAndTheSurplusTimersEmptyTheLineEarly) {
  trail->limitTrailLength = true;
  trail->maxPositions = 3;
  frames(1);
  int mostPoints = 0;
  for (int i = 1; i <= 12; ++i) {
    finger->setLocalPosition(Vec3(float(i), 0, 0));
    frames(1);
    mostPoints = std::max(mostPoints, line->positionCount());
  }
  EXPECT_EQ(mostPoints, 3);
  EXPECT_GT(trail->timeLeft.size(), 3u);
  // The kept points are the newest, oldest first.
  const std::vector<float> xs = pointsX();
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_LT(xs[0], xs[1]);
  EXPECT_LT(xs[1], xs[2]);
  EXPECT_NEAR(xs[2], trail->lastPosition.x, 1e-5f);
  // The finger stops: the oldest timers take the kept points away while the timers of the
  // newest points still run, within a second of the stop.
  int framesToEmpty = 0;
  while (line->positionCount() > 0 && framesToEmpty < 120) {
    frames(1);
    ++framesToEmpty;
  }
  EXPECT_LT(framesToEmpty, 60);
  EXPECT_FALSE(trail->timeLeft.empty());
}

TEST_F(LocalTrail, ResetStartsAgainAtTheFollowedNode) {
  trail->lifeTime = 10;
  frames(1);
  finger->setLocalPosition(Vec3(2, 0, 0));
  frames(10);
  ASSERT_GT(line->positionCount(), 2);
  finger->setLocalPosition(Vec3(-1, 0.5f, 0));
  trail->Reset();
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_EQ(line->getPosition(0), Vec3(-1, 0.5f, 0));
  EXPECT_EQ(trail->timeLeft.size(), 1u);
  frames(1);  // no lag from the old stroke: the smoothed position starts where the finger is
  EXPECT_EQ(line->positionCount(), 1);
}

TEST_F(LocalTrail, TheLineMovesWithItsParent) {
  trail->lifeTime = 10;
  frames(1);
  finger->setLocalPosition(Vec3(1, 0, 0));
  frames(5);
  const std::vector<Vec3> local = line->positions;
  std::vector<Vec3> before;
  line->worldPoints(before);
  holder->setPosition(holder->position() + Vec3(3, -1, 2));
  holder->setRotation(fromEuler(0, 90, 0));
  frames(1);
  EXPECT_EQ(line->positions.size(), local.size());  // the finger did not move in its parent
  std::vector<Vec3> after;
  line->worldPoints(after);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < local.size(); ++i) {
    EXPECT_EQ(line->positions[i], local[i]);
    EXPECT_LT(distance(after[i], holder->transformPoint(local[i])), 1e-4f);
  }
  EXPECT_GT(distance(after.back(), before.back()), 1);
}

}  // namespace
}  // namespace arc::test
