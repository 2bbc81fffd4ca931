#pragma once
// A set of collider pairs in open addressing over one flat array, remembering the order pairs
// were added. Clearing keeps the storage, so a set refilled every physics step stops touching
// the heap once it has grown to the step's size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace arc {

class Collider;

struct PairKey {
  const Collider* a = nullptr;
  const Collider* b = nullptr;
  bool operator==(const PairKey&) const = default;
  bool has(const Collider* c) const { return a == c || b == c; }
  const Collider* other(const Collider* c) const { return a == c ? b : a; }
};

inline PairKey keyOf(const Collider* x, const Collider* y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

class PairSet {
 public:
  void clear() {
    if (!order_.empty()) std::fill(slots_.begin(), slots_.end(), PairKey{});
    order_.clear();
  }
  bool contains(const PairKey& k) const {
    if (slots_.empty()) return false;
    for (size_t i = slot(k);; i = (i + 1) & mask()) {
      if (slots_[i] == k) return true;
      if (!slots_[i].a) return false;
    }
  }
  // False when it was there already.
  bool insert(const PairKey& k) {
    if ((order_.size() + 1) * 2 > slots_.size()) grow();
    for (size_t i = slot(k);; i = (i + 1) & mask()) {
      if (slots_[i] == k) return false;
      if (!slots_[i].a) {
        slots_[i] = k;
        order_.push_back(k);
        return true;
      }
    }
  }
  // Drops every pair for which `gone` says true (rebuilding the table).
  template <class Pred>
  void eraseIf(Pred gone) {
    size_t kept = 0;
    for (const PairKey& k : order_)
      if (!gone(k)) order_[kept++] = k;
    order_.resize(kept);
    std::fill(slots_.begin(), slots_.end(), PairKey{});
    for (const PairKey& k : order_)
      place(k);
  }
  const std::vector<PairKey>& inOrder() const { return order_; }
  size_t size() const { return order_.size(); }
  void swap(PairSet& o) {
    slots_.swap(o.slots_);
    order_.swap(o.order_);
  }

 private:
  size_t mask() const { return slots_.size() - 1; }
  size_t slot(const PairKey& k) const {
    const auto h = std::hash<const void*>()(k.a) * 0x9E3779B97F4A7C15ull ^
                   std::hash<const void*>()(k.b) * 0xC2B2AE3D27D4EB4Full;
    return size_t(h >> 17) & mask();
  }
  void place(const PairKey& k) {
    size_t i = slot(k);
    while (slots_[i].a)
      i = (i + 1) & mask();
    slots_[i] = k;
  }
  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, PairKey{});
    for (const PairKey& k : order_)
      place(k);
  }
  std::vector<PairKey> slots_;  // a power of two in size; a null `a` marks a free slot
  std::vector<PairKey> order_;
};

}  // namespace arc
