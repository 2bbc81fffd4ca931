/*
 * Checks the math helpers against values worked out by hand: Euler conversion, look rotations,
 * angles, interpolation, rounding, random ranges and ray against plane. The tests share no state
 * and can run in any order. Vector results go through expectVec with a tolerance, because
 * rotations built from degrees carry float error.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/math/Random.h"

namespace arc {
namespace {

// The tolerance is absolute and applies per component. Checks that read degrees back pass 1e-2,
// since float error grows on the trip through a rotation.
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerOrderAppliesZThenXThenY) {
  // Hand-worked: rotate (0,0,1) by z=90 (no effect), then x=90 (-> (0,-1,0)), then y=90 (stays).
  expectVec(fromEuler(90, 90, 90) * kForward, {0, -1, 0});
  // (1,0,0): z=90 -> (0,1,0); x=90 -> (0,0,1); y=90 -> (1,0,0).
  expectVec(fromEuler(90, 90, 90) * kRight, {1, 0, 0});
  // Yaw 90 turns forward to the right.
  expectVec(fromEuler(0, 90, 0) * kForward, {1, 0, 0});
  // Pitch 90 turns forward down.
  expectVec(fromEuler(90, 0, 0) * kForward, {0, -1, 0});
}

// Read-back angles are wrapped by whole turns: -10 gives 350, 370 gives 10 and -45 gives 315. The
// pitches stay well away from 90, where yaw and roll can no longer be told apart.
TEST(Math, EulerReadsBackInZeroTo360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}}, {{0, 370, 0}, {0, 10, 0}},    {{30, 200, -45}, {30, 200, 315}},
  };
  for (const Case& c : cases)
    expectVec(toEuler(fromEuler(c.in)), c.out, 1e-2f);
}

TEST(Math, LookRotationAndAngles) {
  expectVec(lookRotation({1, 0, 0}) * kForward, {1, 0, 0});
  expectVec(lookRotation({1, 0, 0}) * kUp, {0, 1, 0});
  expectVec(lookRotation({0, 0, 1}, {1, 0, 0}) * kUp, {1, 0, 0});
  // A zero direction has no heading, so the result must be exactly the identity and not NaN.
  EXPECT_EQ(lookRotation(Vec3(0)), kIdentity);
  EXPECT_NEAR(angleBetween(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(angleBetween(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180.0f, 1e-3f);
  // A yaw of 270 is the same turn as -90, so the smaller angle of 90 is expected.
  EXPECT_NEAR(angleBetween(fromEuler(0, 0, 0), fromEuler(0, 270, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(signedAngle({0, 0, 1}, {1, 0, 0}, kUp), 90.0f, 1e-4f);
}

TEST(Math, InterpolationsClampAndTakeTheShortWay) {
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
  // The short way from 350 to 10 is +20, and half of it gives 360: the result is not wrapped back
  // to 0.
  EXPECT_FLOAT_EQ(lerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(deltaAngle(10.0f, 350.0f), -20.0f);
  // Exactly half a turn is a tie between both directions and must come out positive.
  EXPECT_FLOAT_EQ(deltaAngle(0.0f, 180.0f), 180.0f);
  Quat a = fromEuler(0, 10, 0), b = fromEuler(0, 350, 0);
  expectVec(toEuler(slerp(a, b, 0.5f)), {0, 0, 0}, 1e-2f);
  expectVec(toEuler(nlerp(a, b, 0.5f)), {0, 0, 0}, 1e-2f);
  expectVec(toEuler(nlerp(a, b, 3.0f)), {0, 350, 0}, 1e-2f);
}

TEST(Math, RoundingHalvesToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2}, {3.5f, 4},
               {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
}

TEST(Math, RandomRangesHonourTheirEnds) {
  Random r(42);
  bool sawLow = false;
  for (int i = 0; i < 20000; ++i) {
    // The integer range excludes its upper end, so 8 must not appear, while the float range below
    // may return 1.
    int v = r.range(5, 8);
    ASSERT_GE(v, 5);
    ASSERT_LT(v, 8);
    sawLow |= v == 5;
    float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range returns its low end.
  EXPECT_EQ(r.range(3, 3), 3);
  EXPECT_NEAR(glm::length(r.onUnitSphere()), 1.0f, 1e-5f);
  Random a(7), b(7);
  EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

TEST(Math, PlaneRaycast) {
  Plane p = Plane::fromPointNormal({0, 1, 0}, {0, 1, 0});
  float d = 0;
  EXPECT_TRUE(p.raycast({{0, 5, 0}, {0, -1, 0}}, d));
  // The ray starts at y=5 and the plane lies at y=1, hence 4. The next ray runs parallel to the
  // plane and misses.
  EXPECT_FLOAT_EQ(d, 4.0f);
  EXPECT_FALSE(p.raycast({{0, 5, 0}, {1, 0, 0}}, d));
}

}  // namespace
}  // namespace arc
