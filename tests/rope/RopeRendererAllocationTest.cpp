// Rebuilding a tube of the same shape and handing it out under a fresh handle allocates
// nothing once warm (counted through the program's operator new).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/rope/RenewableMesh.h"
#include "platform/rope/RopeSection.h"
#include "platform/rope/TubeBuilder.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace arc::test {
namespace {

TEST(RopeRendererAllocation, RebuildAndRenewAllocateNothingOnceWarm) {
  TubeStyle style;
  style.profile = RopeSection::circle(8);
  std::vector<Vec3> points;
  for (int i = 0; i < 16; ++i)
    points.emplace_back(0.2f * float(i), 0, 0);
  TubeBuilder builder;
  RenewableMesh renewable;
  MeshPtr shown;            // what a MeshFilter holds
  std::weak_ptr<Mesh> gpu;  // what a GPU cache remembers
  auto frame = [&](int f) {
    for (Vec3& p : points)
      p.y = 0.01f * float(f) * p.x;
    builder.build(points, style, Mat4(1), renewable.mesh());
    shown = renewable.renew();
    gpu = shown;
  };
  long start = allocations;
  frame(0);
  EXPECT_GT(allocations - start, 0) << "the counter sees the first build";
  frame(1);
  long before = allocations;
  for (int f = 2; f < 12; ++f)
    frame(f);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(shown.get(), &renewable.mesh());
  EXPECT_GT(renewable.mesh().triangleCount(), 0u);
}

TEST(RopeRendererAllocation, HandlesOutliveTheirOwnerAndOverflowThePool) {
  std::vector<MeshPtr> kept;
  {
    RenewableMesh renewable;
    renewable.mesh().positions.assign(3, Vec3(1));
    for (int i = 0; i < 40; ++i)  // more than the pool's slots
      kept.push_back(renewable.renew());
  }
  for (const MeshPtr& m : kept)
    EXPECT_EQ(m->positions.size(), 3u);
  std::weak_ptr<Mesh> last = kept.back();
  kept.clear();
  EXPECT_TRUE(last.expired());
}

}  // namespace
}  // namespace arc::test
