/*
 * Builds a concave test mesh and judges meshes by geometry alone, without using the slicer.
 * Closedness is found by welding nearby positions into points and then balancing the directions in
 * which triangles run along each edge. The distance check compares each vertex with the plane
 * directly.
 */
#include "MeshChecks.h"

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace arc::test {

Mesh lShape() {
  const Vec2 outline[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  Mesh m;
  auto vertex = [&m](Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back({p.x, p.y});
    return uint32_t(m.positions.size() - 1);
  };
  // Front (z = 1, facing +z) and back (z = 0) faces, fanned from the corner (0, 0).
  for (int face = 0; face < 2; ++face) {
    float z = face == 0 ? 1.0f : 0.0f;
    Vec3 n{0, 0, face == 0 ? 1.0f : -1.0f};
    uint32_t base = uint32_t(m.positions.size());
    for (const Vec2& p : outline)
      vertex({p.x, p.y, z}, n);
    // A fan works although the L is concave, because the whole shape is visible from (0, 0). Its
    // four triangles have areas 1, 0.5, 0.5 and 1, which add up to 3. The back face swaps two
    // corners so that it winds the other way.
    for (uint32_t i = 1; i + 1 < 6; ++i) {
      if (face == 0)
        m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
      else
        m.indices.insert(m.indices.end(), {base, base + i + 1, base + i});
    }
  }
  // Side walls, one quad per outline edge with its own vertices.
  for (int i = 0; i < 6; ++i) {
    Vec2 a = outline[i], b = outline[(i + 1) % 6];
    Vec2 d = b - a;
    // The outline runs counter-clockwise, so turning an edge clockwise points out of the shape:
    // the first edge (2, 0) gives (0, -1).
    Vec3 n = glm::normalize(Vec3(d.y, -d.x, 0));
    uint32_t v0 = vertex({a.x, a.y, 0}, n), v1 = vertex({b.x, b.y, 0}, n);
    uint32_t v2 = vertex({b.x, b.y, 1}, n), v3 = vertex({a.x, a.y, 1}, n);
    m.indices.insert(m.indices.end(), {v0, v1, v2, v0, v2, v3});
  }
  m.source = "lshape";
  return m;
}

std::string openEdges(const Mesh& mesh, float tol) {
  if (mesh.positions.empty()) return "empty mesh";
  using Cell = std::tuple<long long, long long, long long>;
  std::map<Cell, std::vector<uint32_t>> grid;
  std::vector<uint32_t> weld(mesh.positions.size());
  std::vector<Vec3> welded;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3& p = mesh.positions[i];
    long long cx = std::llround(std::floor(p.x / tol)), cy = std::llround(std::floor(p.y / tol)),
              cz = std::llround(std::floor(p.z / tol));
    uint32_t found = UINT32_MAX;
    // Cells are `tol` wide, so a point within `tol` is at most one cell away on each axis and 27
    // cells are enough. `tol` must be above zero, as it is a divisor.
    for (int dx = -1; dx <= 1 && found == UINT32_MAX; ++dx)
      for (int dy = -1; dy <= 1 && found == UINT32_MAX; ++dy)
        for (int dz = -1; dz <= 1 && found == UINT32_MAX; ++dz) {
          auto it = grid.find({cx + dx, cy + dy, cz + dz});
          if (it == grid.end()) continue;
          for (uint32_t w : it->second)
            if (glm::length(welded[w] - p) <= tol) found = w;
        }
    if (found == UINT32_MAX) {
      found = uint32_t(welded.size());
      welded.push_back(p);
      grid[{cx, cy, cz}].push_back(found);
    }
    weld[i] = found;
  }
  std::map<std::pair<uint32_t, uint32_t>, int> balance;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t w[3] = {weld[mesh.indices[i]], weld[mesh.indices[i + 1]], weld[mesh.indices[i + 2]]};
    // A triangle that welding has collapsed is left out, since its edge from a point to itself
    // would count as unbalanced.
    if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2]) continue;
    for (int k = 0; k < 3; ++k) {
      uint32_t a = w[k], b = w[(k + 1) % 3];
      // The smaller index comes first in the key, so both directions share one entry: one adds 1,
      // the other takes 1 away, and a closed edge ends at 0.
      if (a < b)
        ++balance[{a, b}];
      else
        --balance[{b, a}];
    }
  }
  for (auto& [edge, count] : balance)
    if (count != 0) {
      std::ostringstream s;
      const Vec3& a = welded[edge.first];
      const Vec3& b = welded[edge.second];
      s << "edge (" << a.x << ' ' << a.y << ' ' << a.z << ")-(" << b.x << ' ' << b.y << ' ' << b.z
        << ") unbalanced by " << count;
      return s.str();
    }
  return {};
}

float wrongSideDistance(const Mesh& mesh, const Plane& plane, int side) {
  float worst = 0;
  for (const Vec3& p : mesh.positions)
    worst = std::max(worst, -float(side) * plane.signedDistance(p));
  return worst;
}

}  // namespace arc::test
