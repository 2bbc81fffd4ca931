// Flight of one shuriken: the bent arc in its carrier's frame, facing and roll, start-up ramp,
// bank, spin, scale, straight flight past the aim point and time-scale stretching.
#include <vector>

#include "ShurikenFixture.h"
#include "platform/core/Node.h"

namespace arc::test {
namespace {

class ShurikenFlight : public ShurikenFixture {
 protected:
  void SetUp() override {
    ShurikenFixture::SetUp();
    fillPool(3);
  }
};

struct ArcCase {
  const char* name;
  Throw t;
};

TEST_F(ShurikenFlight, FollowsTheHalfSineArcToTheAimPointAtTheStatedTime) {
  const std::vector<ArcCase> cases = {
      {"straight", {0, 0, 10, 10, 4, 0, 0}},
      {"bent right", {3, 0, 12, 13, 4, 0, 0}},
      {"bent left and up", {-2, 1.5f, 8, 9.5f, 4, 0, 0}},
      {"high lob", {0, 3, 15, 16.5f, 4, 0, 0}},
  };
  setMode(Mode::Drawing);  // start-up factor 1: the flight clock runs in plain seconds
  const Vec3 origin(1, 1.5f, -2);
  const Quat facing = fromEuler(0, 30, 0);
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShurikenController* s = shoot(c.t, origin, facing);
    ASSERT_NE(s, nullptr);
    Node* carrier = s->node().parent();
    const float flightTime = c.t.arcLength / s->speed;
    const Vec3 aim = origin + (facing * kForward) * c.t.dis;
    float maxSideways = 0, maxUp = 0;
    Vec3 previous = s->node().position();
    int frame = 0;
    for (; (frame + 1) * kFrame < flightTime - 1e-4f; ++frame) {
      frames(1);
      const float a = (frame + 1) * kFrame / flightTime;
      const Vec3 expectedLocal = arcPoint(c.t, a);
      const Vec3 local = s->node().localPosition();
      ASSERT_LT(distance(local, expectedLocal), 2e-4f) << "frame " << frame + 1;
      const Vec3 world = s->node().position();
      ASSERT_LT(distance(world, carrier->transformPoint(expectedLocal)), 2e-4f);
      // It turned toward each point before moving there: forward runs along the path.
      const Vec3 step = world - previous;
      if (length(step) > 1e-4f) {
        EXPECT_GT(dot(s->node().forward(), normalizeSafe(step)), 0.9999f);
      }
      previous = world;
      maxSideways = std::max(maxSideways, std::fabs(local.x));
      maxUp = std::max(maxUp, std::fabs(local.y));
    }
    // The arc lasts arcLength / speed, and its last frame ends within a frame's travel of the
    // aim point.
    EXPECT_FLOAT_EQ(s->timeOfFlight, flightTime);
    EXPECT_LT(distance(s->node().position(), aim), s->speed * kFrame * 1.3f);
    // The bulge peaks at its full offsets half way.
    EXPECT_NEAR(maxSideways, std::fabs(c.t.xOffset), 0.01f);
    EXPECT_NEAR(maxUp, std::fabs(c.t.yOffset), 0.01f);
    s->ReturnToPool();
  }
}

TEST_F(ShurikenFlight, RollEasesTowardTheBankAndHoldsItFromTwoThirdsOfTheArc) {
  setMode(Mode::Drawing);
  // Bent fully right: the bank adds 15 in drawing mode, so the roll settles at 25.
  ShurikenController* s = shoot({3, 0, 12, 12, 4, 10, -20}, Vec3(0), fromEuler(0, -45, 0));
  EXPECT_FLOAT_EQ(s->angle, 25);
  const float flightTime = s->timeOfFlight;
  float previousRoll = -20;
  for (int frame = 1; frame * kFrame < flightTime; ++frame) {
    frames(1);
    const float a = s->passedTime / flightTime;
    EXPECT_GE(s->currentAngle, previousRoll - 1e-4f);
    EXPECT_LE(s->currentAngle, 25 + 1e-4f);
    previousRoll = s->currentAngle;
    // The node's roll about its own forward axis is exactly currentAngle.
    const Quat unrolled = lookRotation(s->node().forward(), kUp);
    const Quat rolled = unrolled * fromEuler(0, 0, s->currentAngle);
    ASSERT_LT(distance(s->node().up(), rolled * kUp), 2e-4f) << "frame " << frame;
    ASSERT_LT(distance(s->node().right(), rolled * kRight), 2e-4f) << "frame " << frame;
    if (a >= 2.0f / 3) {
      EXPECT_FLOAT_EQ(s->currentAngle, 25);
    }
  }
}

TEST_F(ShurikenFlight, TrajectoryModeRampsItsStartUpFactorAndDrawingModeStartsAtFull) {
  setMode(Mode::Trajectory);
  ShurikenController* s = shoot({});
  EXPECT_FLOAT_EQ(s->kStart, 0.33f);
  frames(10);
  EXPECT_LT(s->kStart, 1);
  frames(1);  // 0.33 + 11 × 4/60: past 1 after about 0.17 s, and never clamped back
  EXPECT_NEAR(s->kStart, 0.33f + 11 * 4 * kFrame, 1e-4f);
  EXPECT_GT(s->kStart, 1);
  frames(20);
  EXPECT_NEAR(s->kStart, 0.33f + 11 * 4 * kFrame, 1e-4f);

  setMode(Mode::Drawing);
  ShurikenController* d = shoot({});
  EXPECT_FLOAT_EQ(d->kStart, 1);
  frames(1);
  EXPECT_FLOAT_EQ(d->kStart, 1);
  EXPECT_NEAR(d->passedTime, kFrame, 1e-6f);
}

struct BankCase {
  const char* name;
  Mode mode;
  float xOffset, yOffset, maxOffset, angle;
  float expected;
};

TEST_F(ShurikenFlight, BankFollowsTheBendAndItsSide) {
  const std::vector<BankCase> cases = {
      {"trajectory, full bend right", Mode::Trajectory, 3, 0, 4, 5, 35},
      {"trajectory, full bend left", Mode::Trajectory, -3, 0, 4, 5, -25},
      {"trajectory, exactly half the largest bend", Mode::Trajectory, 2, 0, 4, 0, 30},
      {"trajectory, a quarter", Mode::Trajectory, 0.6f, 0.8f, 4, 0, 15},
      {"trajectory, straight up counts as the right side", Mode::Trajectory, 0, 2, 4, 0, 30},
      {"trajectory, no bend", Mode::Trajectory, 0, 0, 4, 7, 7},
      {"trajectory, no bend allowed", Mode::Trajectory, -1, 0, 0, 0, -30},
      {"drawing, full bend right", Mode::Drawing, 3, 0, 4, 10, 25},
      {"drawing, capped at 75", Mode::Drawing, 3, 0, 4, 70, 75},
      {"drawing, capped at -75", Mode::Drawing, -3, 0, 4, -70, -75},
      {"drawing, a steep aim is pulled back in", Mode::Drawing, 0, 0, 4, 90, 75},
      {"drawing, a quarter left", Mode::Drawing, -1, 0, 4, 0, -7.5f},
      {"balloon mode keeps the angle", Mode::Balloon, 3, 0, 4, 12, 12},
  };
  for (const BankCase& c : cases) {
    SCOPED_TRACE(c.name);
    setMode(c.mode);
    ShurikenController* s = shoot({c.xOffset, c.yOffset, 10, 10, c.maxOffset, c.angle, 0});
    EXPECT_NEAR(s->angle, c.expected, 1e-4f);
    s->ReturnToPool();
  }
}

TEST_F(ShurikenFlight, PlayerMotionAlongTheThrowSpeedsItUp) {
  struct Case {
    const char* name;
    Vec3 vel;
    float speedK;
  };
  const std::vector<Case> cases = {
      {"standing", Vec3(0), 1},
      {"running toward the aim", Vec3(0, 0, 4), 1 + 0.75f * 4 / 20},
      {"running away from it", Vec3(0, 0, -4), 1 + 0.75f * 4 / 20},
      {"sideways", Vec3(5, 0, 0), 1},
      {"diagonal: only the part along the throw counts", Vec3(3, 0, 4), 1 + 0.75f * 4 / 20},
  };
  setMode(Mode::Drawing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShurikenController* s = shoot({0, 0, 10, 10, 4, 0, 0, c.vel});
    EXPECT_NEAR(s->speedK, c.speedK, 1e-5f);
    frames(3);
    EXPECT_NEAR(s->passedTime, 3 * kFrame * c.speedK, 1e-5f);
    s->ReturnToPool();
  }
}

// Angle turned by the blade about its own y axis, signed, since the throw.
float bladeSpin(const ShurikenController& s) {
  const Quat q = s.mesh->localRotation();
  return 2 * std::atan2(q.y, q.w) * kRad2Deg;
}

TEST_F(ShurikenFlight, BladeSpinsAgainstTheBendSideAtTheStartUpRate) {
  struct Case {
    const char* name;
    Mode mode;
    float xOffset;
    float perFrame;  // degrees on the first frame
  };
  const std::vector<Case> cases = {
      {"drawing, bent right", Mode::Drawing, 2, -90 * kFrame},
      {"drawing, bent left", Mode::Drawing, -2, 90 * kFrame},
      {"drawing, straight counts as right", Mode::Drawing, 0, -90 * kFrame},
      {"trajectory ramps from 0.33", Mode::Trajectory, -2, 90 * kFrame * (0.33f + 4 * kFrame)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMode(c.mode);
    ShurikenController* s = shoot({c.xOffset, 0, 20, 20, 4, 0, 0});
    ASSERT_TRUE(s->mesh);
    EXPECT_EQ(s->mesh->name, "Mesh");
    s->rotationSpeed = 90;
    s->mesh->setLocalRotation(kIdentity);
    frames(1);
    EXPECT_NEAR(bladeSpin(*s), c.perFrame, 1e-3f);
    if (c.mode == Mode::Drawing) {
      frames(9);
      EXPECT_NEAR(bladeSpin(*s), 10 * c.perFrame, 1e-3f);
    }
    s->ReturnToPool();
  }
}

TEST_F(ShurikenFlight, GrowsToFullSizeAtTwoThirdsOfTheArcAndShrinksAwayAfterClockFour) {
  setMode(Mode::Drawing);
  ShurikenController* s = shoot({1, 0, 20, 20, 4, 0, 0});  // flight time 1 s
  EXPECT_EQ(s->node().localScale(), Vec3(0.25f));
  struct Mark {
    int frame;
    float scale;
  };
  const std::vector<Mark> marks = {
      {20, 0.425f},  // a third of the arc: half way to full size
      {40, 0.6f},   {120, 0.6f}, {240, 0.6f}, {270, 0.3f},  // clock 4.5: half shrunk
      {297, 0.03f},
  };
  int done = 0;
  for (const Mark& m : marks) {
    frames(m.frame - done);
    done = m.frame;
    EXPECT_NEAR(s->node().localScale().x, m.scale, 2e-3f) << "frame " << m.frame;
    EXPECT_NEAR(s->node().localScale().y, m.scale, 2e-3f) << "frame " << m.frame;
  }
  EXPECT_TRUE(s->thrown);
}

TEST_F(ShurikenFlight, FliesStraightOnAlongItsLastArcStepPastTheAimPoint) {
  setMode(Mode::Drawing);
  const Quat facing = fromEuler(0, 60, 0);
  const Vec3 run = facing * Vec3(0, 0, 6);  // the player runs toward the aim: factor 1.225
  ShurikenController* s = shoot({2, 0.5f, 6, 6.4f, 4, 0, 0, run}, Vec3(0, 1, 0), facing);
  const float speedK = s->speedK;
  ASSERT_NEAR(speedK, 1 + 0.75f * 6 / 20, 1e-5f);
  Vec3 lastArcPoint(0), lastArcStep(0);
  while (s->passedTime < s->timeOfFlight) {
    const Vec3 before = s->node().localPosition();
    frames(1);
    if (s->passedTime < s->timeOfFlight) {
      lastArcPoint = s->node().localPosition();
      lastArcStep = lastArcPoint - before;
    }
  }
  // The first frame past the aim point already flies straight on from the last arc point.
  const Vec3 direction = normalizeSafe(lastArcStep);
  Vec3 expected = lastArcPoint + direction * (s->speed * speedK * kFrame);
  for (int i = 0; i < 60; ++i) {
    ASSERT_LT(distance(s->node().localPosition(), expected), 1e-3f) << "straight frame " << i;
    EXPECT_GT(dot(s->node().forward(), s->node().parent()->transformDirection(direction)), 0.9999f);
    EXPECT_NEAR(s->currentAngle, s->angle, 1e-4f);
    frames(1);
    expected += direction * (s->speed * speedK * kFrame);
  }
}

TEST_F(ShurikenFlight, SlowMotionStretchesTheWholeFlight) {
  setMode(Mode::Drawing);
  const Throw t{2.5f, 1, 14, 15, 4, 0, 0};
  ShurikenController* normal = shoot(t);
  frames(24);
  const Vec3 normalPos = normal->node().localPosition();
  const Vec3 normalScale = normal->node().localScale();
  const float normalSpin = bladeSpin(*normal);
  const float normalRoll = normal->currentAngle;
  normal->ReturnToPool();

  engine.time.timeScale = 0.5f;
  ShurikenController* slow = shoot(t);
  frames(24);
  EXPECT_LT(slow->node().localPosition().z, normalPos.z * 0.6f);  // clearly behind
  frames(24);
  EXPECT_LT(distance(slow->node().localPosition(), normalPos), 1e-3f);
  EXPECT_LT(distance(slow->node().localScale(), normalScale), 1e-4f);
  EXPECT_NEAR(bladeSpin(*slow), normalSpin, 1e-2f);
  EXPECT_NEAR(slow->currentAngle, normalRoll, 1e-3f);
  slow->ReturnToPool();

  // The trajectory-mode start-up ramp stretches too: twice the frames at half speed.
  setMode(Mode::Trajectory);
  ShurikenController* ramp = shoot(t);
  frames(20);
  EXPECT_LT(ramp->kStart, 1);
  frames(1);
  EXPECT_GT(ramp->kStart, 1);
}

// The game freezes (time scale 0) after the player dies and while the app is hidden: a shuriken
// in the air must hang still, facing along its path with its bank, and carry on when time runs.
TEST_F(ShurikenFlight, AFrozenShurikenHoldsItsFacingAndFliesOnWhenTimeResumes) {
  setMode(Mode::Drawing);
  const Quat facing = fromEuler(0, 35, 0);
  const Throw t{2, 1, 12, 12.6f, 4, 20, 0};
  ShurikenController* s = shoot(t, Vec3(3, 1.5f, -4), facing);
  const float flightTime = s->timeOfFlight;
  // Pause half way along the arc, and again on its very last frame.
  for (float pauseAt : {0.5f, 1.0f}) {
    SCOPED_TRACE(pauseAt);
    while ((s->passedTime + kFrame) / flightTime < pauseAt)
      frames(1);
    const Vec3 at = s->node().position();
    const Vec3 forward = s->node().forward();
    engine.time.timeScale = 0;
    frames(30);
    EXPECT_LT(distance(s->node().position(), at), 1e-5f);
    EXPECT_GT(dot(s->node().forward(), forward), 0.9999f);
    const Quat banked = lookRotation(s->node().forward(), kUp) * fromEuler(0, 0, s->currentAngle);
    EXPECT_LT(distance(s->node().up(), banked * kUp), 1e-3f);
    engine.time.timeScale = 1;
    frames(2);
    const Vec3 step = s->node().position() - at;
    EXPECT_GT(length(step), s->speed * kFrame);  // it moves on rather than stalling
    EXPECT_GT(dot(normalizeSafe(step), forward), 0.99f);
  }
}

}  // namespace
}  // namespace arc::test
