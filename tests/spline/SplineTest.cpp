/*
 * Checks cubic Bezier evaluation from the bare math up to splines loaded from scene data. The
 * first tests hold the free functions to numbers worked by hand: four control points and u give a
 * point or derivative, and t over a chain picks a curve and that curve's own u. The rest put a
 * spline component on a scene node and follow the same math through the node's transform, twists,
 * loops, links to other splines and validation. Each of these starts with a fresh engine and
 * scene.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/spline/BezierSpline.h"
#include "platform/spline/SplineModule.h"

namespace arc {
namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The hand-worked arch: B(u) = (1-u)^3 p0 + 3(1-u)^2 u p1 + 3(1-u) u^2 p2 + u^3 p3 with
// p0 = (0,0,0), p1 = (0,0,3), p2 = (3,0,3), p3 = (3,0,0).
//   B(0.5) = (p0 + 3 p1 + 3 p2 + p3) / 8 = (1.5, 0, 2.25)
//   B'(u) = 3(1-u)^2 (p1-p0) + 6(1-u)u (p2-p1) + 3u^2 (p3-p2)
//   B'(0) = (0, 0, 9), B'(0.5) = (4.5, 0, 0), B'(1) = (0, 0, -9)
const Vec3 kArch[4] = {{0, 0, 0}, {0, 0, 3}, {3, 0, 3}, {3, 0, 0}};

// For the derivative at u = 0.25, x is 6 * 0.75 * 0.25 * 3 = 3.375, and z is 3 * 0.5625 * 3 - 3 *
// 0.0625 * 3 = 4.5; the middle term adds nothing to z because p1 and p2 share it.
TEST(BezierMath, HandWorkedArch) {
  struct Case {
    float u;
    Vec3 point, derivative;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 9}},
      {0.5f, {1.5f, 0, 2.25f}, {4.5f, 0, 0}},
      {1, {3, 0, 0}, {0, 0, -9}},
      // u = 0.25: (27 p0 + 27 p1 + 9 p2 + p3) / 64 = (30, 0, 108) / 64
      {0.25f, {30.0f / 64, 0, 108.0f / 64}, {3 * 0.375f * 3, 0, 3 * 0.5625f * 3 - 3 * 0.0625f * 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    expectNear(bezierPoint(kArch[0], kArch[1], kArch[2], kArch[3], c.u), c.point);
    expectNear(bezierDerivative(kArch[0], kArch[1], kArch[2], kArch[3], c.u), c.derivative);
  }
  // The scalar form uses the same weights: (0 + 3 * 0 + 3 * 90 + 90) / 8 = 45.
  EXPECT_FLOAT_EQ(bezierValue(0, 0, 90, 90, 0.5f), 45.0f);
  EXPECT_FLOAT_EQ(bezierValue(10, 20, 30, 40, 1.0f), 40.0f);
}

// The chain position is t * count: 0.5 over three curves is 1.5, so curve 1 at u = 0.5. An open
// chain clamps t, while a loop wraps it: 1.25 becomes 0.25, and over two curves that is curve 0 at
// u = 0.5. Exactly 1 is the end of the last curve in both modes, not a wrap to the start, and a
// chain without curves gives curve 0, u 0.
TEST(BezierMath, LocatesCurvesOnTheChain) {
  struct Case {
    float t;
    int count;
    bool loop;
    int curve;
    float u;
  } cases[] = {
      {0, 3, false, 0, 0},        {0.5f, 3, false, 1, 0.5f},     {1, 3, false, 2, 1},
      {1.0f / 3, 3, false, 1, 0}, {0.999f, 3, false, 2, 0.997f}, {1.5f, 3, false, 2, 1},
      {-0.2f, 3, false, 0, 0},    {1.25f, 2, true, 0, 0.5f},     {-0.25f, 2, true, 1, 0.5f},
      {1, 2, true, 1, 1},         {0.3f, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << " count=" << c.count << " loop=" << c.loop);
    const CurvePosition at = locateOnChain(c.t, c.count, c.loop);
    EXPECT_EQ(at.curve, c.curve);
    EXPECT_NEAR(at.u, c.u, 1e-4f);
  }
  // Neighbouring curves share an anchor, so n curves take 3n + 1 points: 4 make one, 7 make two,
  // and 3 are too few for any.
  EXPECT_EQ(curveCountFor(3), 0);
  EXPECT_EQ(curveCountFor(4), 1);
  EXPECT_EQ(curveCountFor(7), 2);
  EXPECT_EQ(curveCountFor(9), 2);  // trailing points that make no whole curve are ignored
}

// The engine is declared before the scene reference because members initialise in declaration
// order and the reference is taken from it.
struct SplineFixture : ::testing::Test {
  Engine engine;
  Scene& scene = engine.scene();
  // The spline belongs to the node it is added to, so tests hold a plain pointer and do not free
  // it.
  BezierSpline* make(std::vector<Vec3> points, const std::string& name = "Path") {
    auto* s = scene.createNode(name)->addComponent<BezierSpline>();
    s->points = std::move(points);
    return s;
  }
  void SetUp() override {
    log::setStderr(false);
    // Scene data names the component by its type string, so it has to be registered before a test
    // loads any.
    registerSplineComponents();
  }
};

TEST_F(SplineFixture, TwoCurveChainEvaluatesEachCurveOnItsHalf) {
  // The arch followed by a straight run along +x with handles at thirds (speed 3 per unit u).
  BezierSpline* s = make({kArch[0], kArch[1], kArch[2], kArch[3], {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
  ASSERT_EQ(s->curveCount(), 2);
  // A joint belongs to the curve that starts there, except at t = 1, where no later curve exists
  // and the last one is kept.
  EXPECT_EQ(s->curveIndex(0.49f), 0);
  EXPECT_EQ(s->curveIndex(0.5f), 1);
  EXPECT_EQ(s->curveIndex(1.0f), 1);
  expectNear(s->point(0.25f), {1.5f, 0, 2.25f});
  expectNear(s->point(0.5f), {3, 0, 0});
  expectNear(s->point(0.75f), {4.5f, 0, 0});
  expectNear(s->point(1), {6, 0, 0});
  // Velocity is the derivative by the curve's own parameter, not by t over the chain.
  expectNear(s->velocity(0.25f), {4.5f, 0, 0});
  // Handles at thirds of a 3 m run give 3 * (1, 0, 0) all along the curve.
  expectNear(s->velocity(0.75f), {3, 0, 0});
  expectNear(s->direction(0), {0, 0, 1});
  expectNear(s->direction(0.25f), {1, 0, 0});
  // The chain has a kink at t = 0.5, so this samples just before it: u = 0.9998 on the arch, where
  // the tangent is almost (0, 0, -1). The wider tolerance covers the small x part that is left.
  expectNear(s->direction(0.4999f), {0, 0, -1}, 1e-2f);
  EXPECT_EQ(s->validate(), "");
}

TEST_F(SplineFixture, EvaluatesInWorldSpaceThroughTheNodeTransform) {
  BezierSpline* s = make({kArch[0], kArch[1], kArch[2], kArch[3]});
  s->node().setLocalPosition({10, 1, 0});
  s->node().setLocalRotation(fromEuler(0, 90, 0));  // local +z turns to world +x
  s->node().setLocalScale(Vec3{2});
  // Local B(0.5) = (1.5, 0, 2.25): x -> world -z, z -> world +x, doubled, then moved.
  expectNear(s->point(0.5f), {10 + 4.5f, 1, -3});
  expectNear(s->velocity(0), {18, 0, 0});  // local (0,0,9) doubled
  // The local derivative here is (4.5, 0, 0), and +x turns to world -z. The scale of 2 lengthens
  // velocity but must not show in a direction.
  expectNear(s->direction(0.5f), {0, 0, -1});
  EXPECT_NEAR(glm::length(s->direction(0.3f)), 1.0f, 1e-5f);
  // Local (3, 0, 0) doubles to 6, turns to world -z and moves by (10, 1, 0).
  expectNear(s->controlPoint(3), {10, 1, -6});
}

TEST_F(SplineFixture, StraightRampReportsItsLengthThroughVelocityAndCount) {
  // A 30 degree climb of 2 m along x over two evenly handled curves: what a walker needs to
  // turn a pace in metres per second into steps of t.
  const float run = 2 * std::cos(30 * kDeg2Rad), rise = 2 * std::sin(30 * kDeg2Rad);
  std::vector<Vec3> pts;
  // Seven points at sixths of the climb put the handles at thirds of each 1 m curve, which makes
  // the speed constant.
  for (int i = 0; i <= 6; ++i)
    pts.push_back(Vec3{run, rise, 0} * (float(i) / 6));
  BezierSpline* s = make(pts);
  for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
    SCOPED_TRACE(t);
    // Velocity is per unit u, and each curve covers only 1 / curveCount of t. Multiplying by the
    // count gives metres per unit t: 1 * 2 = 2, the whole length.
    EXPECT_NEAR(glm::length(s->velocity(t)) * float(s->curveCount()), 2.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(s->direction(t), Vec3{1, 0, 0}), 30.0f, 1e-3f);
  }
  EXPECT_NEAR(s->length(), 2.0f, 1e-4f);
}

TEST_F(SplineFixture, HandleOnItsAnchorStillGivesATangent) {
  // Handles on the anchors: the derivative vanishes at both ends, the tangent does not.
  BezierSpline* s = make({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 4}});
  // The velocity at u = 0 is 3 * (p1 - p0), zero here, so normalising it could not give a
  // direction; the expected tangent points along the curve towards its far end.
  expectNear(s->velocity(0), {0, 0, 0});
  expectNear(s->direction(0), {0, 0, 1});
  expectNear(s->direction(1), {0, 0, 1});
  // A curve collapsed to a point keeps the node's forward rather than a zero vector.
  BezierSpline* dot = make({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "Dot");
  // The node is unrotated, so its forward is world +z.
  expectNear(dot->direction(0.5f), {0, 0, 1});
}

TEST_F(SplineFixture, TwistFollowsTheControlPointWeights) {
  BezierSpline* s = make({kArch[0], kArch[1], kArch[2], kArch[3], {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
  // There is one twist per control point, so the second curve blends entries 3 to 6: (90 + 270 +
  // 90 + 30) / 8 = 60 at its middle.
  s->twists = {0, 0, 90, 90, 90, 30, 30};
  EXPECT_FLOAT_EQ(s->twist(0), 0);
  EXPECT_FLOAT_EQ(s->twist(0.25f), 45);
  EXPECT_FLOAT_EQ(s->twist(0.5f), 90);
  EXPECT_FLOAT_EQ(s->twist(0.75f), (90 + 3 * 90 + 3 * 30 + 30) / 8.0f);
  EXPECT_FLOAT_EQ(s->twist(1), 30);
  s->twists.clear();  // no twists: a flat path
  EXPECT_FLOAT_EQ(s->twist(0.6f), 0);
}

TEST_F(SplineFixture, LoopClosesOnTheFirstPointAndWrapsTheParameter) {
  BezierSpline* s =
      make({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1, 0, 3}, {0, 0, 3}, {9, 9, 9}});
  // The last point and twist are deliberately unlike the first, so the checks show which of the
  // two is read at the end.
  s->twists = {10, 0, 0, 0, 0, 0, 99};
  expectNear(s->point(1), {9, 9, 9});
  s->loop = true;
  EXPECT_TRUE(s->isLoop());
  // While looping, the first point and twist stand in for the last ones. The stored data is kept:
  // with loop off again, the end reads (9, 9, 9).
  expectNear(s->point(1), {0, 0, 0});
  EXPECT_FLOAT_EQ(s->twist(1), 10);
  expectNear(s->point(1.25f), s->point(0.25f));
  expectNear(s->point(-0.25f), s->point(0.75f));
  s->loop = false;
  expectNear(s->point(1.25f), {9, 9, 9});
  expectNear(s->point(-1), {0, 0, 0});
}

TEST_F(SplineFixture, LoadsConnectionsFromSceneData) {
  // Main refers to splines declared after it, so loading must resolve references whatever the node
  // order. Entries of branchPoints and branchSplines pair up by index, and repeating 3 hangs two
  // branches on one control point.
  const char* text = R"({"nodes": [
    {"name": "Main", "position": [0, 0, 5], "components": [{"type": "BezierSpline",
      "points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3],[0,0,4],[0,0,5],[0,0,6]],
      "twists": [0, 0, 0, 15, 0, 0, 0],
      "next": "/Tail:BezierSpline", "nextControlPoint": 3,
      "branchPoints": [3, 3], "branchSplines": ["/Left:BezierSpline", "/Right:BezierSpline"]}]},
    {"name": "Tail", "components": [{"type": "BezierSpline",
      "points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0],[4,0,0],[5,0,0],[6,0,0]]}]},
    {"name": "Left", "components": [{"type": "BezierSpline", "loop": true,
      "points": [[0,0,0],[-1,0,0],[-2,0,0],[-3,0,0]]}]},
    {"name": "Right", "components": [{"type": "BezierSpline",
      "points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0]]}]}
  ]})";
  ASSERT_EQ(loadSceneJson(nlohmann::json::parse(text), "paths.json", scene), "");
  auto* main = scene.findByName("Main")->getComponent<BezierSpline>();
  auto* tail = scene.findByName("Tail")->getComponent<BezierSpline>();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->nextSpline(), tail);
  EXPECT_EQ(main->nextControlPointIndex(), 3);
  EXPECT_EQ(tail->nextSpline(), nullptr);
  EXPECT_TRUE(main->hasBranches(3));
  EXPECT_FALSE(main->hasBranches(0));
  EXPECT_FALSE(main->hasBranches(6));
  // Branches come back in the order they are listed, which the index checks below rely on.
  const auto branches = main->branchesAt(3);
  ASSERT_EQ(branches.size(), 2u);
  EXPECT_EQ(branches[0]->node().name, "Left");
  EXPECT_TRUE(branches[0]->isLoop());
  EXPECT_EQ(branches[1]->node().name, "Right");
  EXPECT_FLOAT_EQ(main->twist(0.5f), 15);
  // With two curves t = 0.5 is the joint, control point 3: local (0, 0, 3) plus the node's (0, 0,
  // 5). Its twist is likewise that point's own, 15.
  expectNear(main->point(0.5f), {0, 0, 8});
  EXPECT_EQ(main->validate(), "");
  // A destroyed branch reads as absent.
  scene.destroy(&branches[0]->node());
  // The check waits for a frame to pass after the destroy call.
  engine.step(1.0f / 60);
  EXPECT_EQ(main->branchesAt(3).size(), 1u);
}

TEST_F(SplineFixture, BrokenDesignerDataIsReportedAndNeverCrashes) {
  struct Case {
    std::vector<Vec3> points;
    std::vector<float> twists;
    std::vector<int> branchPoints;
    size_t branchSplines;
    // A value of -1 leaves the spline without a next link.
    int nextControlPoint;
    const char* expect;
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}}, {}, {}, 0, -1, "points holds 2 control points"},
      {std::vector<Vec3>(5), {}, {}, 0, -1, "points holds 5 control points"},
      {std::vector<Vec3>(4), {1, 2}, {}, 0, -1, "twists holds 2 values for 4"},
      {std::vector<Vec3>(4), {}, {1}, 0, -1, "branchPoints holds 1 entries but branchSplines 0"},
      {std::vector<Vec3>(4), {}, {7}, 1, -1, "branchPoints[0] = 7 is not a control point"},
      {std::vector<Vec3>(4), {}, {}, 0, 12, "nextControlPoint 12 is outside"},
  };
  // A valid four-point spline serves as every link target, so the fault lies in the data of the
  // spline under test.
  BezierSpline* other = make(std::vector<Vec3>(4), "Other");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    BezierSpline* s = make(c.points, "Broken");
    s->twists = c.twists;
    s->branchPoints = c.branchPoints;
    s->branchSplines.assign(c.branchSplines, Ref<BezierSpline>(other));
    if (c.nextControlPoint >= 0) {
      s->next = other;
      s->nextControlPoint = c.nextControlPoint;
    }
    // Only a fragment is matched, so the message may say more around it.
    EXPECT_NE(s->validate().find(c.expect), std::string::npos) << s->validate();
    // Evaluation stays defined on whatever whole curves exist.
    (void)s->point(0.7f);
    // The points of most cases coincide, and two points make no curve at all, yet the direction
    // must still be a unit vector.
    EXPECT_NEAR(glm::length(s->direction(0.7f)), 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(s->twist(0.7f)));
    EXPECT_GE(s->curveIndex(2.0f), 0);
  }
  // The first frame reports the problem with the node's name.
  const char* text = R"({"nodes": [{"name": "Bad", "components": [{"type": "BezierSpline",
    "points": [[0,0,0],[1,0,0]]}]}]})";
  // Broken spline data is not a load error: the scene loads, and the complaint comes with the
  // first step.
  ASSERT_EQ(loadSceneJson(nlohmann::json::parse(text), "bad.json", scene), "");
  engine.step(1.0f / 60);
  EXPECT_NE(log::lastLine().find("BezierSpline on \"Bad\": points holds 2"), std::string::npos)
      << log::lastLine();
  auto* bad = scene.findByName("Bad")->getComponent<BezierSpline>();
  // Without a whole curve a point is still returned, here the origin, where both the node and its
  // first control point lie.
  expectNear(bad->point(0.5f), {0, 0, 0});
  EXPECT_EQ(bad->curveCount(), 0);
}

}  // namespace
}  // namespace arc
