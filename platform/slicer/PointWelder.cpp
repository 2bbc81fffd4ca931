#include "platform/slicer/PointWelder.h"

#include <algorithm>
#include <cmath>

namespace arc {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

uint64_t mix(int64_t x, int64_t y) {
  uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x632BE59BD9B4E019ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

}  // namespace

int64_t PointWelder::cellIndex(float v) const {
  double c = std::floor(double(v) / double(cell_));
  return int64_t(std::clamp(c, -4e18, 4e18));  // far-off points share edge cells, never overflow
}

void PointWelder::begin(float tolerance) {
  cell_ = tolerance > 0 ? tolerance : 1e-12f;
  tolerance2_ = tolerance * tolerance;
  points_.clear();
  nextInCell_.clear();
  keys_.clear();
  usedCells_ = 0;
  if (cells_.empty()) cells_.resize(256);
  if (++stamp_ == 0) {  // the stamp wrapped: really clear once
    for (Cell& c : cells_)
      c.stamp = 0;
    stamp_ = 1;
  }
}

uint32_t PointWelder::slotOf(int64_t x, int64_t y) const {
  size_t mask = cells_.size() - 1;
  size_t i = size_t(mix(x, y)) & mask;
  while (cells_[i].stamp == stamp_ && (cells_[i].x != x || cells_[i].y != y))
    i = (i + 1) & mask;
  return uint32_t(i);
}

void PointWelder::link(uint32_t id) {
  const CellKey& k = keys_[id];
  Cell& c = cells_[slotOf(k.x, k.y)];
  if (c.stamp != stamp_) {
    c = {k.x, k.y, kNone, stamp_};
    ++usedCells_;
  }
  nextInCell_[id] = c.head;
  c.head = id;
}

void PointWelder::grow() {
  cells_.assign(cells_.size() * 2, Cell{});
  ++stamp_;
  usedCells_ = 0;
  for (uint32_t id = 0; id < points_.size(); ++id)
    link(id);
}

uint32_t PointWelder::weld(const Vec2& p) {
  int64_t cx = cellIndex(p.x), cy = cellIndex(p.y);
  for (int64_t dy = -1; dy <= 1; ++dy)
    for (int64_t dx = -1; dx <= 1; ++dx) {
      const Cell& c = cells_[slotOf(cx + dx, cy + dy)];
      if (c.stamp != stamp_) continue;
      for (uint32_t id = c.head; id != kNone; id = nextInCell_[id]) {
        Vec2 d = points_[id] - p;
        if (glm::dot(d, d) <= tolerance2_) return id;
      }
    }
  if ((usedCells_ + 1) * 2 > cells_.size()) grow();
  uint32_t id = uint32_t(points_.size());
  points_.push_back(p);
  keys_.push_back({cx, cy});
  nextInCell_.push_back(kNone);
  link(id);
  return id;
}

}  // namespace arc
