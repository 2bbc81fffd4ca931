/*
 * Builds ready-made triangle meshes with normals and uvs. Round shapes sweep a profile about y
 * with lathe and may append flat discs; the others place their vertices directly. Every triangle
 * goes through addTri, which reads the vertex normals to settle the winding, so vertices must be
 * added before the triangles that use them. Each builder finally sets source to its shape name.
 */
#include "platform/core/MeshPrimitives.h"

namespace arc::primitives {
namespace {

// Grows three arrays together, which keeps them the same size as Mesh::validate requires.
void addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

// Outward winding check: flips a triangle whose normal points inward relative to `n`.
void addTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  Vec3 ref = m.normals[a] + m.normals[b] + m.normals[c];
  // Callers may therefore list corners in either direction. In plane(10) the first triangle has a
  // cross product of (0, -100, 0) against normals pointing up, so b and c are swapped.
  if (glm::dot(n, ref) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A surface of revolution about y from a profile of (radius, y, normal-in-profile) points.
struct ProfilePoint {
  float r, y;
  Vec2 n;  // (radial, y)
};

// Profile rows run from bottom to top and need at least two entries, since v divides by rows - 1.
// Each row holds segments + 1 vertices: the last repeats the first position with u = 1 instead of
// 0, so a texture does not run backwards across the seam.
Mesh lathe(const std::vector<ProfilePoint>& profile, int segments) {
  Mesh m;
  int rows = int(profile.size());
  for (int i = 0; i < rows; ++i) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * float(s) / float(segments);
      float c = std::cos(a), sn = std::sin(a);
      const ProfilePoint& p = profile[size_t(i)];
      addVertex(m, {p.r * c, p.y, p.r * sn}, normalizeSafe(Vec3(p.n.x * c, p.n.y, p.n.x * sn)),
                {float(s) / float(segments), float(i) / float(rows - 1)});
    }
  }
  uint32_t stride = uint32_t(segments + 1);
  for (int i = 0; i + 1 < rows; ++i)
    for (int s = 0; s < segments; ++s) {
      // a and b are neighbours on row i, c and d lie above them on row i + 1. With 16 segments the
      // stride is 17, so i = 1, s = 2 gives a = 19, b = 20, c = 36, d = 37.
      uint32_t a = uint32_t(i) * stride + uint32_t(s), b = a + 1, c = a + stride, d = c + 1;
      // Skip slivers at the poles (zero radius on both rows).
      if (profile[size_t(i)].r > 1e-6f) addTri(m, a, b, c);
      // This triangle has its d-c edge on the upper row, so that row's radius decides; the one
      // before has a-b on the lower row.
      if (profile[size_t(i + 1)].r > 1e-6f) addTri(m, b, d, c);
    }
  return m;
}

// The disc gets its own rim vertices instead of sharing the wall's, because its normals point
// along y and the edge must stay sharp.
void addDisc(Mesh& m, float radius, float y, bool up, int segments) {
  Vec3 n = up ? kUp : -kUp;
  uint32_t center = uint32_t(m.positions.size());
  addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * kPi * float(s) / float(segments);
    addVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s)
    addTri(m, center, center + 1 + uint32_t(s), center + 2 + uint32_t(s));
}

}  // namespace

// Each face has four vertices of its own, 24 in all, so normals stay flat and every face spans the
// full uv square.
Mesh box(Vec3 size) {
  Mesh m;
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // u must not be parallel to n, or the cross product would be zero; the y faces therefore use
    // the x axis.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 v = glm::cross(n, u);
    uint32_t base = uint32_t(m.positions.size());
    // The signs walk round the face of a cube reaching from -1 to 1, which h then scales. For n =
    // (1, 0, 0) and size 1, i = 0 gives (1, -1, -1) * 0.5 = (0.5, -0.5, -0.5).
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
      addVertex(m, (n + u * su[i] + v * sv[i]) * h, n, {(su[i] + 1) * 0.5f, (sv[i] + 1) * 0.5f});
    addTri(m, base, base + 1, base + 2);
    addTri(m, base, base + 2, base + 3);
  }
  m.source = "box";
  return m;
}

Mesh sphere(float radius, int segments, int rings) {
  std::vector<ProfilePoint> prof;
  for (int i = 0; i <= rings; ++i) {
    // Latitude from -90 to 90 degrees; with 12 rings, i = 6 is the equator.
    float t = kPi * float(i) / float(rings) - kPi * 0.5f;
    float c = std::cos(t), s = std::sin(t);
    prof.push_back({radius * c, radius * s, {c, s}});
  }
  // The float cosine of 90 degrees is not exactly zero, and a large radius could lift it over
  // lathe's pole threshold.
  prof.front().r = prof.back().r = 0;
  Mesh m = lathe(prof, segments);
  m.source = "sphere";
  return m;
}

Mesh capsule(float radius, float height, int segments, int rings) {
  // height includes both caps: 2 with radius 0.5 leaves centres at y = -0.5 and 0.5. A height
  // below the diameter is clamped to a sphere.
  float half = std::max(0.0f, height * 0.5f - radius);
  std::vector<ProfilePoint> prof;
  for (int i = 0; i <= rings; ++i) {
    float t = (kPi * 0.5f) * float(i) / float(rings) - kPi * 0.5f;
    prof.push_back(
        {radius * std::cos(t), -half + radius * std::sin(t), {std::cos(t), std::sin(t)}});
  }
  // Starts at the equator again, so the step from the lower cap's last row to this first one forms
  // the straight wall.
  for (int i = 0; i <= rings; ++i) {
    float t = (kPi * 0.5f) * float(i) / float(rings);
    prof.push_back({radius * std::cos(t), half + radius * std::sin(t), {std::cos(t), std::sin(t)}});
  }
  prof.front().r = prof.back().r = 0;
  Mesh m = lathe(prof, segments);
  m.source = "capsule";
  return m;
}

Mesh cylinder(float radius, float height, int segments) {
  float h = height * 0.5f;
  Mesh m = lathe({{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
  addDisc(m, radius, h, true, segments);
  addDisc(m, radius, -h, false, segments);
  m.source = "cylinder";
  return m;
}

Mesh cone(float radius, float height, int segments) {
  // The profile edge runs (-radius, height), and (1, radius / height) is perpendicular to it, so
  // height must not be zero. The base lies at y = 0, not centred as in cylinder.
  float slope = radius / height;
  Vec2 n = glm::normalize(Vec2(1, slope));
  Mesh m = lathe({{radius, 0, n}, {0, height, n}}, segments);
  addDisc(m, radius, 0, false, segments);
  m.source = "cone";
  return m;
}

Mesh plane(float size) {
  Mesh m;
  float h = size * 0.5f;
  addVertex(m, {-h, 0, -h}, kUp, {0, 0});
  addVertex(m, {h, 0, -h}, kUp, {1, 0});
  addVertex(m, {h, 0, h}, kUp, {1, 1});
  addVertex(m, {-h, 0, h}, kUp, {0, 1});
  addTri(m, 0, 1, 2);
  addTri(m, 0, 2, 3);
  m.source = "plane";
  return m;
}

Mesh quad() {
  Mesh m;
  Vec3 n{0, 0, -1};
  addVertex(m, {-0.5f, -0.5f, 0}, n, {0, 0});
  addVertex(m, {0.5f, -0.5f, 0}, n, {1, 0});
  addVertex(m, {0.5f, 0.5f, 0}, n, {1, 1});
  addVertex(m, {-0.5f, 0.5f, 0}, n, {0, 1});
  addTri(m, 0, 1, 2);
  addTri(m, 0, 2, 3);
  m.source = "quad";
  return m;
}

Mesh torus(float major, float minor, int segments, int sides) {
  Mesh m;
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * kPi * float(i) / float(segments);
    Vec3 center{major * std::cos(a), 0, major * std::sin(a)};
    for (int j = 0; j <= sides; ++j) {
      float b = 2.0f * kPi * float(j) / float(sides);
      // b turns around the tube and a around the y axis, so n points from the tube's centre line
      // to the surface. Both directions repeat their first vertex for the uv seam.
      Vec3 n{std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
      addVertex(m, center + n * minor, n, {float(i) / float(segments), float(j) / float(sides)});
    }
  }
  uint32_t stride = uint32_t(sides + 1);
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < sides; ++j) {
      uint32_t a = uint32_t(i) * stride + uint32_t(j), b = a + 1, c = a + stride, d = c + 1;
      addTri(m, a, b, c);
      addTri(m, b, d, c);
    }
  m.source = "torus";
  return m;
}

// Uses the default sizes; an unknown name leaves out untouched.
bool byName(const std::string& name, Mesh& out) {
  if (name == "box" || name == "cube")
    out = box();
  else if (name == "sphere")
    out = sphere();
  else if (name == "capsule")
    out = capsule();
  else if (name == "cylinder")
    out = cylinder();
  else if (name == "cone")
    out = cone();
  else if (name == "plane")
    out = plane();
  else if (name == "quad")
    out = quad();
  else if (name == "torus")
    out = torus();
  else
    return false;
  return true;
}

}  // namespace arc::primitives
