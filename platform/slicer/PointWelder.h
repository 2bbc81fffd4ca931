#pragma once
// Merges points of the cut plane that lie within a tolerance of each other, so that cut points
// from seams (duplicated vertices) and from neighbouring triangles become one. A grid of cells
// a few times the tolerance, hashed with stamps so that starting over costs nothing.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

class PointWelder {
 public:
  void begin(float tolerance);
  // The id of an earlier point within the tolerance, or a new id.
  uint32_t weld(const Vec2& p);
  const std::vector<Vec2>& points() const { return points_; }
  uint32_t size() const { return uint32_t(points_.size()); }

 private:
  struct Cell {
    int64_t x = 0, y = 0;
    uint32_t head = 0;
    uint32_t stamp = 0;
  };
  struct CellKey {
    int64_t x, y;
  };
  static constexpr float kCellsPerTolerance = 16;
  int64_t cellIndex(double v) const;
  uint32_t findInCell(int64_t x, int64_t y, const Vec2& p) const;
  uint32_t slotOf(int64_t x, int64_t y) const;
  void link(uint32_t id);
  void grow();

  std::vector<Cell> cells_;
  std::vector<uint32_t> nextInCell_;
  std::vector<CellKey> keys_;
  std::vector<Vec2> points_;
  uint32_t stamp_ = 0;
  uint32_t usedCells_ = 0;
  float cell_ = 1e-5f;
  double reach_ = 1e-5;
  float tolerance2_ = 1e-10f;
};

}  // namespace arc
