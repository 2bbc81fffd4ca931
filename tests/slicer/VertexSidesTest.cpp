// The two building blocks of a cut that work per vertex and per cut point: sorting vertices to
// the sides of the plane, and welding plane points that lie within the tolerance.
#include <gtest/gtest.h>

#include "platform/slicer/PointWelder.h"
#include "platform/slicer/VertexSides.h"

namespace arc {
namespace {

TEST(VertexSides, SnapsSortsAndListsRunsInOrder) {
  // Heights along y against the plane y = 0; the bounds' diagonal is 10, so with a relative
  // tolerance of 0.01 anything within 0.1 of the plane is on it.
  const float heights[] = {-5, -1, 0.05f, 5, 2, -0.09f, -3, 0.2f, 0};
  std::vector<Vec3> positions;
  for (float y : heights)
    positions.push_back({0, y, 0});
  VertexSides sides;
  ASSERT_TRUE(sides.measure(positions, {kUp, 0}));
  sides.sort(0.01f);
  EXPECT_FLOAT_EQ(sides.tolerance(), 0.1f);

  const int wantSide[] = {-1, -1, 0, 1, 1, 0, -1, 1, 0};
  const uint32_t wantIndex[] = {0, 1, 0, 0, 1, 0, 2, 2, 0};  // counted per side, in order
  for (uint32_t v = 0; v < positions.size(); ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(sides.side(v), wantSide[v]);
    if (wantSide[v] != 0) {
      EXPECT_EQ(sides.pieceIndexOf(v), wantIndex[v]);
    }
    EXPECT_EQ(sides.distance(v), wantSide[v] == 0 ? 0.0f : heights[v]);
  }
  EXPECT_EQ(sides.negativeCount(), 3u);
  EXPECT_EQ(sides.positiveCount(), 3u);

  struct Want {
    uint32_t first, end;
    int side;
  };
  const Want runs[] = {{0, 2, -1}, {2, 3, 0}, {3, 5, 1}, {5, 6, 0},
                       {6, 7, -1}, {7, 8, 1}, {8, 9, 0}};
  ASSERT_EQ(sides.runs().size(), std::size(runs));
  for (size_t r = 0; r < std::size(runs); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(sides.runs()[r].first, runs[r].first);
    EXPECT_EQ(sides.runs()[r].end, runs[r].end);
    EXPECT_EQ(sides.runs()[r].side, runs[r].side);
  }
}

TEST(VertexSides, ReportsADistanceThatIsNotFinite) {
  VertexSides sides;
  EXPECT_FALSE(sides.measure({{0, 0, 0}, {0, std::nanf(""), 0}}, {kUp, 0}));
  EXPECT_TRUE(sides.measure({{0, -1, 0}, {0, 1, 0}}, {kUp, 0}));
}

// Welding must find an earlier point within the tolerance wherever the two fall on the grid
// (same cell, across a cell edge, across a corner) and never one beyond it: pairs are swept
// along a diagonal line so that they straddle cell edges of any width up to many tolerances.
TEST(PointWelder, MergesWithinToleranceAcrossCellsOnly) {
  const float tol = 0.001f;
  struct Offset {
    Vec2 d;
    bool merged;
  };
  const Offset offsets[] = {
      {{0.0009f, 0}, true},           {{-0.0009f, 0}, true},       {{0, 0.00095f}, true},
      {{0.0006f, 0.0006f}, true},     {{0.0007f, -0.0007f}, true}, {{-0.0006f, -0.0007f}, true},
      {{0.00102f, 0}, false},         {{0, -0.00102f}, false},     {{0.00075f, 0.00075f}, false},
      {{-0.00075f, 0.00075f}, false},
  };
  PointWelder welder;
  for (const Offset& o : offsets)
    for (int step = 0; step < 400; ++step) {
      Vec2 first = Vec2(-0.05f, -0.04f) + float(step) * Vec2(0.00023f, 0.00031f);
      welder.begin(tol);
      uint32_t a = welder.weld(first);
      uint32_t b = welder.weld(first + o.d);
      ASSERT_EQ(a == b, o.merged) << "at " << first.x << "," << first.y << " + " << o.d.x << ","
                                  << o.d.y;
    }
  welder.begin(tol);
  EXPECT_EQ(welder.weld({1e6f, -1e6f}), welder.weld({1e6f, -1e6f}));  // far from the origin
  EXPECT_EQ(welder.size(), 1u);
}

TEST(PointWelder, ManyPointsKeepTheirOwnIdsAndFindThemAgain) {
  PointWelder welder;
  welder.begin(1e-4f);
  std::vector<Vec2> points;
  for (int i = 0; i < 3000; ++i)  // enough to grow the cell table several times
    points.push_back({std::cos(float(i)) * float(i) * 1e-3f, std::sin(float(i)) * 0.7f});
  for (uint32_t i = 0; i < points.size(); ++i)
    ASSERT_EQ(welder.weld(points[i]), i);
  for (uint32_t i = 0; i < points.size(); ++i)
    ASSERT_EQ(welder.weld(points[i] + Vec2(5e-5f, -5e-5f)), i);
  EXPECT_EQ(welder.size(), points.size());
}

}  // namespace
}  // namespace arc
