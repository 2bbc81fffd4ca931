// Rebuilding a tube of the same shape in place allocates nothing once warm (counted through the
// program's operator new), and each rebuild marks the mesh changed for the GPU copy.
#include <gtest/gtest.h>

#include "platform/rope/RopeSection.h"
#include "platform/rope/TubeBuilder.h"
#include "tests/support/CountingAllocator.h"

namespace arc::test {
namespace {

TEST(RopeRendererAllocation, RebuildInPlaceAllocatesNothingOnceWarm) {
  TubeStyle style;
  style.profile = RopeSection::circle(8);
  std::vector<Vec3> points;
  for (int i = 0; i < 16; ++i)
    points.emplace_back(0.2f * float(i), 0, 0);
  TubeBuilder builder;
  MeshPtr mesh = std::make_shared<Mesh>();
  auto frame = [&](int f) {
    for (Vec3& p : points)
      p.y = 0.01f * float(f) * p.x;
    builder.build(points, style, Mat4(1), *mesh);
    mesh->markChanged();
  };
  long start = heapAllocations;
  frame(0);
  EXPECT_GT(heapAllocations - start, 0) << "the counter sees the first build";
  frame(1);
  long before = heapAllocations;
  for (int f = 2; f < 12; ++f)
    frame(f);
  EXPECT_EQ(heapAllocations - before, 0);
  EXPECT_EQ(mesh->version, 12u);
  EXPECT_GT(mesh->triangleCount(), 0u);
}

}  // namespace
}  // namespace arc::test
