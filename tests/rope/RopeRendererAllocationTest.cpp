// Rebuilding a tube of the same shape in place allocates nothing once warm (counted through the
// program's operator new), and each rebuild marks the mesh changed for the GPU copy.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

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
// The whole family is replaced: a sanitizer runtime supplies its own array and nothrow forms,
// which would otherwise pair its allocations with the free() above.
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
  return ::operator new(n, tag);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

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
  long start = allocations;
  frame(0);
  EXPECT_GT(allocations - start, 0) << "the counter sees the first build";
  frame(1);
  long before = allocations;
  for (int f = 2; f < 12; ++f)
    frame(f);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(mesh->version, 12u);
  EXPECT_GT(mesh->triangleCount(), 0u);
}

}  // namespace
}  // namespace arc::test
