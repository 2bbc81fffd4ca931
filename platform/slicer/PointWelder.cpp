#include "platform/slicer/PointWelder.h"
#include "platform/slicer/SliceIndex.h"

#include <algorithm>
#include <cmath>

namespace arc {
namespace {

uint64_t mix(int64_t x, int64_t y) {
  uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x632BE59BD9B4E019ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

}  // namespace

int64_t PointWelder::cellIndex(double v) const {
  double c = std::floor(v / double(cell_));
  return int64_t(std::clamp(c, -4e18, 4e18));  // far-off points share edge cells, never overflow
}

void PointWelder::begin(float tolerance) {
  cell_ = tolerance > 0 ? tolerance * kCellsPerTolerance : 1e-12f;
  reach_ = double(tolerance) * 1.001;  // a little past it, for the rounding of the test below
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

uint32_t PointWelder::findInCell(int64_t x, int64_t y, const Vec2& p) const {
  const Cell& c = cells_[slotOf(x, y)];
  if (c.stamp != stamp_) return kNone;
  for (uint32_t id = c.head; id != kNone; id = nextInCell_[id]) {
    Vec2 d = points_[id] - p;
    if (glm::dot(d, d) <= tolerance2_) return id;
  }
  return kNone;
}

// Cells are wider than twice the tolerance, so the points within it of p lie in at most
// 2 x 2 cells, and mostly in one (cells of 16 tolerances: 1.3 probes on average) — few probes
// of a table that is mostly out of cache.
uint32_t PointWelder::weld(const Vec2& p) {
  const int64_t x0 = cellIndex(p.x - reach_), x1 = cellIndex(p.x + reach_);
  const int64_t y0 = cellIndex(p.y - reach_), y1 = cellIndex(p.y + reach_);
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1; ++x)
      if (uint32_t id = findInCell(x, y, p); id != kNone) return id;
  if ((usedCells_ + 1) * 2 > cells_.size()) grow();
  uint32_t id = uint32_t(points_.size());
  points_.push_back(p);
  keys_.push_back({cellIndex(p.x), cellIndex(p.y)});
  nextInCell_.push_back(kNone);
  link(id);
  return id;
}

}  // namespace arc
