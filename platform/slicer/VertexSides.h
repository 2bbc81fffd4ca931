#pragma once
// Sorts the vertices of a mesh to the sides of a cutting plane: each vertex's signed distance
// (snapped to 0 within the tolerance), its side and its index in the piece of that side, and
// the runs of consecutive vertices on one side, which are copied into the pieces as blocks.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

class VertexSides {
 public:
  struct Run {  // consecutive vertices [first, end) on one side (0: on the plane)
    uint32_t first, end;
    int side;
  };
  // A vertex's place packs its index in its piece with the bit of its side, so that one read
  // tells both; a vertex on the plane has place 0.
  static constexpr uint32_t kNegativeBit = 1, kPositiveBit = 2, kSideBits = 3;
  static uint32_t pieceIndex(uint32_t place) { return place >> 2; }

  // The plane's normal must be unit length. Returns false when a distance is not finite
  // (a broken position, or one so far out that the distance overflows); the sides are then
  // not sorted. The tolerance is relative to the diagonal of the positions' bounds.
  bool measure(const std::vector<Vec3>& positions, const Plane& plane);
  void sort(float relativeTolerance);

  float tolerance() const { return tolerance_; }
  uint32_t negativeCount() const { return negCount_; }
  uint32_t positiveCount() const { return posCount_; }
  const std::vector<Run>& runs() const { return runs_; }
  const uint32_t* places() const { return place_.data(); }
  int side(uint32_t v) const {
    return int(place_[v] & kPositiveBit) / 2 - int(place_[v] & kNegativeBit);
  }
  uint32_t pieceIndexOf(uint32_t v) const { return pieceIndex(place_[v]); }
  float distance(uint32_t v) const { return dist_[v]; }

 private:
  std::vector<float> dist_;
  std::vector<uint32_t> place_;
  std::vector<Run> runs_;
  Vec3 lo_{0}, hi_{0};
  float tolerance_ = 0;
  uint32_t negCount_ = 0, posCount_ = 0;
};

}  // namespace arc
