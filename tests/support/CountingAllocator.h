#pragma once
// Replaces the program's operator new/delete family with counting versions, so a test can check
// that warm code does not touch the heap. Include it in exactly one source file of a test
// program. The whole family is replaced: a sanitizer runtime supplies its own array and nothrow
// forms, which would otherwise pair its allocations with the free() below.
#include <atomic>
#include <cstdlib>
#include <new>

namespace arc::test {
inline std::atomic<long> heapAllocations{0};
}  // namespace arc::test

void* operator new(std::size_t n) {
  ++arc::test::heapAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++arc::test::heapAllocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
  return ::operator new(n, tag);
}
// g++ follows these into callers and flags free() on memory from operator new, which is just
// what this replacement pairs on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
