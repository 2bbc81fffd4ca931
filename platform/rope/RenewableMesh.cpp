/*
 * Hands out shared handles to one mesh, with their control blocks placed in fixed slots. Each
 * handle's deleter owns a share of the mesh and its allocator a share of the pool, so both can
 * outlive the RenewableMesh that made them.
 */
#include "platform/rope/RenewableMesh.h"

#include <array>
#include <cstddef>
#include <new>

namespace arc {

// Fixed slots for control blocks; overflow (many handles kept alive at once) goes to the heap.
struct RenewableMesh::Pool {
  static constexpr size_t kSlotSize = 128;
  static constexpr size_t kSlots = 16;
  alignas(std::max_align_t) std::array<std::byte, kSlotSize * kSlots> storage;
  std::array<bool, kSlots> used{};

  void* take(size_t bytes, size_t align) {
    // A block that is too big or too strictly aligned for a slot skips the search and goes to the
    // heap.
    if (bytes <= kSlotSize && align <= alignof(std::max_align_t))
      for (size_t i = 0; i < kSlots; ++i)
        if (!used[i]) {
          used[i] = true;
          return storage.data() + i * kSlotSize;
        }
    return ::operator new(bytes);
  }
  void give(void* p) {
    auto* b = static_cast<std::byte*>(p);
    if (b >= storage.data() && b < storage.data() + storage.size()) {
      // The byte offset gives the slot: 256 / 128 is slot 2.
      used[size_t(b - storage.data()) / kSlotSize] = false;
      return;
    }
    ::operator delete(p);
  }
};

namespace {

template <class T>
struct PoolAllocator {
  using value_type = T;
  std::shared_ptr<RenewableMesh::Pool> pool;

  explicit PoolAllocator(std::shared_ptr<RenewableMesh::Pool> p) : pool(std::move(p)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}

  T* allocate(size_t n) { return static_cast<T*>(pool->take(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, size_t) { pool->give(p); }
  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return pool == other.pool;
  }
};

// Keeps the mesh alive for as long as a handle is held.
struct KeepMesh {
  std::shared_ptr<Mesh> mesh;
  // Deletes nothing itself. Dropping the share here means a remaining weak pointer keeps the
  // control block but not the mesh.
  void operator()(Mesh*) { mesh.reset(); }
};

}  // namespace

RenewableMesh::RenewableMesh() : mesh_(std::make_shared<Mesh>()), pool_(std::make_shared<Pool>()) {}

MeshPtr RenewableMesh::renew() {
  return MeshPtr(mesh_.get(), KeepMesh{mesh_}, PoolAllocator<Mesh>(pool_));
}

}  // namespace arc
