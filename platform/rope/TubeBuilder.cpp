/*
 * Turns a list of points into the vertex and index arrays of a tube. The stages hand data on
 * through member arrays, so build must run them in order: sampleCurve fills centres, tangents and
 * distances, transportFrames makes the tangents unit length and adds normals, writeRings and then
 * writeCaps append vertices, and writeIndices addresses those vertices by their position in that
 * layout.
 */
#include "platform/rope/TubeBuilder.h"

#include <algorithm>

namespace arc {

namespace {

constexpr float kTiny = 1e-6f;

// Cubic that passes p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping the slopes there. At t = 0
// only a remains, and half of 2 * p1 is p1.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  Vec3 a = 2.0f * p1, b = p2 - p0, c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3,
       d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
  return 0.5f * (a + t * (b + t * (c + t * d)));
}

// Derivative of catmullRom by t, not of unit length: at t = 0 it is half of p2 - p0.
Vec3 catmullRomSlope(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  Vec3 b = p2 - p0, c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3,
       d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
  return 0.5f * (b + t * (2.0f * c + t * 3.0f * d));
}

// Any unit vector square to `t`: the axis least along it, with its part along t removed.
Vec3 anyNormal(const Vec3& t) {
  // For a unit t the chosen axis has less than 0.6 of its length along t: if x and y both reach
  // 0.6, z is at most about 0.53. At least 0.8 is left after the subtraction, so normalize has a
  // sound length to divide by.
  Vec3 a = std::abs(t.x) < 0.6f ? kRight : (std::abs(t.y) < 0.6f ? kUp : kForward);
  return glm::normalize(a - glm::dot(a, t) * t);
}

size_t ringCount(size_t points, int subdivisions) {
  // Each gap gives one ring per subdivision, and the last point adds one: 4 points at 3
  // subdivisions make 3 * 3 + 1 = 10 rings.
  return points < 2 ? 0 : (points - 1) * size_t(subdivisions) + 1;
}

}  // namespace

size_t TubeBuilder::vertexCount(size_t points, const TubeStyle& style) {
  size_t rings = ringCount(points, style.subdivisions), sides = style.profile.size();
  if (rings == 0) return 0;
  // Each ring repeats its first vertex at the seam, and each cap has a centre plus its own rim. 10
  // rings of 8 sides with caps make 10 * 9 + 2 * 9 = 108.
  return rings * (sides + 1) + (style.caps ? 2 * (sides + 1) : 0);
}

size_t TubeBuilder::triangleCount(size_t points, const TubeStyle& style) {
  size_t rings = ringCount(points, style.subdivisions), sides = style.profile.size();
  if (rings == 0) return 0;
  return (rings - 1) * sides * 2 + (style.caps ? 2 * sides : 0);
}

void TubeBuilder::sampleCurve(const std::vector<Vec3>& p, int subdivisions) {
  size_t n = p.size();
  centres_.clear();
  tangents_.clear();
  // Past the ends the curve continues straight, so it leaves the end points along the chord.
  auto at = [&](ptrdiff_t i) {
    if (i < 0) return 2.0f * p[0] - p[1];
    if (size_t(i) >= n) return 2.0f * p[n - 1] - p[n - 2];
    return p[size_t(i)];
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec3 p0 = at(ptrdiff_t(i) - 1), p1 = p[i], p2 = p[i + 1], p3 = at(ptrdiff_t(i) + 2);
    // Stops short of t = 1, because that ring is the next gap's t = 0. The last point has no next
    // gap and is added after the loop.
    for (int s = 0; s < subdivisions; ++s) {
      float t = float(s) / float(subdivisions);
      centres_.push_back(catmullRom(p0, p1, p2, p3, t));
      tangents_.push_back(catmullRomSlope(p0, p1, p2, p3, t));
    }
  }
  centres_.push_back(p[n - 1]);
  tangents_.push_back(
      catmullRomSlope(at(ptrdiff_t(n) - 3), p[n - 2], p[n - 1], at(ptrdiff_t(n)), 1));

  distances_.resize(centres_.size());
  distances_[0] = 0;
  for (size_t i = 1; i < centres_.size(); ++i)
    distances_[i] = distances_[i - 1] + glm::length(centres_[i] - centres_[i - 1]);
}

void TubeBuilder::transportFrames() {
  size_t rings = centres_.size();
  // Unit tangents; a standing spot (particles on top of each other) borrows its neighbour's.
  Vec3 last{0};
  for (size_t i = 0; i < rings; ++i) {
    float len = glm::length(tangents_[i]);
    if (len > kTiny) last = tangents_[i] / len;
    tangents_[i] = last;
  }
  // Rings before the first usable tangent are still zero after the forward pass, having nothing
  // earlier to borrow from. Walking backwards fills them from the ring that follows.
  for (size_t i = rings; i-- > 0;) {
    if (glm::length(tangents_[i]) > 0.5f) last = tangents_[i];
    tangents_[i] = last;
  }
  normals_.resize(rings);
  normals_[0] = anyNormal(tangents_[0]);
  for (size_t i = 1; i < rings; ++i) {
    const Vec3& t = tangents_[i];
    // Takes the previous normal and removes its part along the new tangent, so the frame turns
    // only as far as the curve bends. If almost nothing is left, the old normal lay along the new
    // tangent and a fresh one is picked.
    Vec3 n = normals_[i - 1] - glm::dot(normals_[i - 1], t) * t;
    float len = glm::length(n);
    normals_[i] = len > 1e-4f ? n / len : anyNormal(t);
  }
}

void TubeBuilder::writeRings(const TubeStyle& style, const Mat4& toLocal, Mesh& out) const {
  // The inverse transpose keeps normals square to the surface when the node is scaled unevenly.
  const Mat3 normalToLocal = glm::transpose(glm::inverse(Mat3(toLocal)));
  const size_t sides = style.profile.size();
  const float length = distances_.back();
  for (size_t r = 0; r < centres_.size(); ++r) {
    const Vec3 n = normals_[r], b = glm::cross(tangents_[r], n);
    // build has already dropped paths shorter than kTiny, so length is not zero. For a 2 metre
    // tube with uvAnchor 0.5, v runs from -0.5 to 0.5 normalized, or from -1 to 1 in metres.
    float v = style.normalizeV ? distances_[r] / length - style.uvAnchor
                               : distances_[r] - style.uvAnchor * length;
    // The extra vertex repeats profile point 0 with u at its full value; sharing the first vertex
    // would squeeze the whole texture backwards into the last side.
    for (size_t j = 0; j <= sides; ++j) {
      const Vec2& q = style.profile[j % sides];
      Vec3 radial = q.x * n + q.y * b;
      out.positions.push_back(transformPoint(toLocal, centres_[r] + style.radius * radial));
      out.normals.push_back(glm::normalize(normalToLocal * radial));
      out.uvs.emplace_back(float(j) / float(sides) * style.uvScale.x, v * style.uvScale.y);
    }
  }
}

void TubeBuilder::writeCaps(const TubeStyle& style, const Mat4& toLocal, Mesh& out) const {
  const Mat3 normalToLocal = glm::transpose(glm::inverse(Mat3(toLocal)));
  // Caps get their own vertices because their normals face along the tube, while the ring vertices
  // at the same places face outwards.
  for (size_t r : {size_t(0), centres_.size() - 1}) {
    const Vec3 t = tangents_[r], n = normals_[r], b = glm::cross(t, n);
    const Vec3 facing = glm::normalize(normalToLocal * (r == 0 ? -t : t));
    out.positions.push_back(transformPoint(toLocal, centres_[r]));
    out.normals.push_back(facing);
    out.uvs.emplace_back(0.5f, 0.5f);
    for (const Vec2& q : style.profile) {
      out.positions.push_back(
          transformPoint(toLocal, centres_[r] + style.radius * (q.x * n + q.y * b)));
      out.normals.push_back(facing);
      out.uvs.push_back(Vec2(0.5f) + 0.5f * q);
    }
  }
}

void TubeBuilder::writeIndices(size_t rings, size_t sides, bool caps, Mesh& out) {
  // build empties the indices when there is no tube, so the empty check makes the next real tube
  // write them again even if its shape matches the remembered one.
  if (rings == builtRings_ && sides == builtSides_ && caps == builtCaps_ && !out.indices.empty())
    return;  // same topology as last time: the index buffer stands
  out.indices.clear();
  const size_t stride = sides + 1;
  for (size_t r = 0; r + 1 < rings; ++r)
    for (size_t j = 0; j < sides; ++j) {
      // a lies on ring r and c at the same corner of the next ring. With 8 sides the stride is 9,
      // so r = 1, j = 2 gives a = 11 and c = 20.
      auto a = uint32_t(r * stride + j), c = uint32_t(a + stride);
      out.indices.insert(out.indices.end(), {a, a + 1, c, a + 1, c + 1, c});
    }
  if (caps) {
    const auto start = uint32_t(rings * stride), end = uint32_t(start + stride);
    for (uint32_t j = 0; j < sides; ++j) {
      uint32_t next = (j + 1) % uint32_t(sides);
      // The two caps list their rim corners in opposite orders because they face opposite ways.
      out.indices.insert(out.indices.end(), {start, start + 1 + next, start + 1 + j});
      out.indices.insert(out.indices.end(), {end, end + 1 + j, end + 1 + next});
    }
  }
  builtRings_ = rings;
  builtSides_ = sides;
  builtCaps_ = caps;
}

void TubeBuilder::build(const std::vector<Vec3>& points, const TubeStyle& style,
                        const Mat4& worldToLocal, Mesh& out) {
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.colors.clear();
  out.submeshes.clear();
  out.source = "rope";
  // Cleared before the early return so that ringCentres and length do not report an earlier tube.
  centres_.clear();
  distances_.clear();
  if (points.size() < 2 || style.profile.size() < 3 || style.subdivisions < 1) {
    out.indices.clear();
    return;
  }
  sampleCurve(points, style.subdivisions);
  if (distances_.back() < kTiny) {
    centres_.clear();
    distances_.clear();
    out.indices.clear();
    return;
  }
  transportFrames();
  writeRings(style, worldToLocal, out);
  if (style.caps) writeCaps(style, worldToLocal, out);
  out.colors.assign(out.positions.size(), style.color);
  writeIndices(centres_.size(), style.profile.size(), style.caps, out);
}

}  // namespace arc
