#pragma once
// Sweeps a closed profile along a smooth curve through a list of points (Catmull-Rom, passing
// through every point) into an indexed triangle mesh: rings of vertices around the curve, held
// from twisting by parallel transport, optionally capped at both ends. The builder keeps its
// scratch buffers and rewrites the mesh's arrays in place, so rebuilding a tube of the same
// shape allocates nothing.
#include <vector>

#include "platform/core/Mesh.h"

namespace arc {

struct TubeStyle {
  float radius = 0.03f;
  std::vector<Vec2> profile;  // counter-clockwise, in units of the radius; at least 3 points
  int subdivisions = 3;       // rings per gap between two points (1: a ring at each point only)
  bool caps = true;
  Color color;
  Vec2 uvScale{1, 1};      // u around the tube, v along it
  bool normalizeV = true;  // v over the tube's length 0..1 (else metres)
  float uvAnchor = 0;      // where along the tube (0 first point .. 1 last) v is zero
  bool operator==(const TubeStyle&) const = default;
};

class TubeBuilder {
 public:
  // Fills `out` with the tube around `points` (world), its vertices taken into the frame of
  // `worldToLocal`. Fewer than two points, or a path of no length, leave it empty.
  void build(const std::vector<Vec3>& points, const TubeStyle& style, const Mat4& worldToLocal,
             Mesh& out);

  // From the last build, in world space: the centre of each ring (ring k·subdivisions sits on
  // point k) and the total length of the smoothed curve.
  const std::vector<Vec3>& ringCentres() const { return centres_; }
  float length() const { return distances_.empty() ? 0 : distances_.back(); }

  static size_t vertexCount(size_t points, const TubeStyle& style);
  static size_t triangleCount(size_t points, const TubeStyle& style);

 private:
  void sampleCurve(const std::vector<Vec3>& points, int subdivisions);
  void transportFrames();
  void writeRings(const TubeStyle& style, const Mat4& worldToLocal, Mesh& out) const;
  void writeCaps(const TubeStyle& style, const Mat4& worldToLocal, Mesh& out) const;
  void writeIndices(size_t rings, size_t sides, bool caps, Mesh& out);

  std::vector<Vec3> centres_, tangents_, normals_;
  std::vector<float> distances_;
  size_t builtRings_ = 0, builtSides_ = 0;
  bool builtCaps_ = false;
};

}  // namespace arc
