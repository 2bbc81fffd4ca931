// Counts heap allocations of this test program, to check that a warmed-up slicer cuts without
// touching the heap.
#include <gtest/gtest.h>

#include "platform/core/MeshPrimitives.h"
#include "platform/slicer/MeshSlicer.h"
#include "tests/support/CountingAllocator.h"

namespace arc {
namespace {

TEST(MeshSlicer, NoHeapAllocationPerCutAfterWarmUp) {
  Mesh torus = primitives::torus(0.5f, 0.2f, 48, 24);
  const Plane planes[] = {{kUp, 0.05f},
                          {kRight, 0.1f},
                          {glm::normalize(Vec3(1, 2, 3)), 0},
                          {glm::normalize(Vec3(-2, 1, 0.5f)), 0.2f}};
  MeshSlicer slicer;
  Mesh neg, pos;
  for (int round = 0; round < 2; ++round)
    for (const Plane& p : planes)
      ASSERT_TRUE(slicer.cut(torus, p, neg, pos).cut());
  long before = test::heapAllocations.load();
  for (const Plane& p : planes)
    slicer.cut(torus, p, neg, pos);
  EXPECT_EQ(test::heapAllocations.load() - before, 0);
}

}  // namespace
}  // namespace arc
