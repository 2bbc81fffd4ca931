#include "platform/slicer/VertexSides.h"

#include <cmath>

namespace arc {

// Distances and bounds in one read of the positions; the bounds give the tolerance, so the
// vertices are sorted to sides in a second pass over the distances only.
bool VertexSides::measure(const std::vector<Vec3>& positions, const Plane& plane) {
  const uint32_t n = uint32_t(positions.size());
  dist_.resize(n);
  lo_ = hi_ = Vec3(0);
  if (n == 0) return true;
  const Vec3* p = positions.data();
  float* dist = dist_.data();
  const float nx = plane.normal.x, ny = plane.normal.y, nz = plane.normal.z, d0 = plane.d;
  float loX = p[0].x, loY = p[0].y, loZ = p[0].z, hiX = loX, hiY = loY, hiZ = loZ;
  bool finite = true;
  for (uint32_t v = 0; v < n; ++v) {
    const float x = p[v].x, y = p[v].y, z = p[v].z;
    // Written as lo < x ? lo : x (not std::min) to map onto one min instruction each.
    loX = loX < x ? loX : x, loY = loY < y ? loY : y, loZ = loZ < z ? loZ : z;
    hiX = hiX > x ? hiX : x, hiY = hiY > y ? hiY : y, hiZ = hiZ > z ? hiZ : z;
    const float d = nx * x + ny * y + nz * z - d0;
    finite &= std::fabs(d) <= 3.4e38f;  // false for NaN and infinities
    dist[v] = d;
  }
  lo_ = {loX, loY, loZ};
  hi_ = {hiX, hiY, hiZ};
  return finite;
}

// Vertices near the plane are snapped onto it (distance 0). The runs are long in a mesh of
// any coherent vertex order; at worst there is one per vertex.
void VertexSides::sort(float relativeTolerance) {
  const uint32_t n = uint32_t(dist_.size());
  tolerance_ = glm::length(hi_ - lo_) * relativeTolerance;
  place_.resize(n);
  runs_.clear();
  runs_.reserve(n);  // never grows while sorting
  float* dist = dist_.data();
  uint32_t* place = place_.data();
  uint32_t neg = 0, pos = 0;
  int runSide = 2;  // none yet
  const float tol = tolerance_;
  for (uint32_t v = 0; v < n; ++v) {
    const float d = dist[v];
    int s = 0;
    if (d < -tol) {
      s = -1;
      place[v] = neg++ << 2 | kNegativeBit;
    } else if (d > tol) {
      s = 1;
      place[v] = pos++ << 2 | kPositiveBit;
    } else {
      place[v] = 0;
      dist[v] = 0;
    }
    if (s != runSide) {
      runs_.push_back({v, v, s});
      runSide = s;
    }
  }
  for (size_t r = 0; r < runs_.size(); ++r)
    runs_[r].end = r + 1 < runs_.size() ? runs_[r + 1].first : n;
  negCount_ = neg;
  posCount_ = pos;
}

}  // namespace arc
