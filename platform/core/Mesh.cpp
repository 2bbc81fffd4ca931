/*
 * Derives data from the vertex and index arrays of a mesh and checks that they agree. Bounds are
 * cached against the position storage, size and version, so code editing positions in place must
 * call markChanged. Normal calculation trusts the indices; validate is what tests them.
 */
#include "platform/core/Mesh.h"

namespace arc {

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  // The pointer and size catch reallocation and resizing; an in-place edit changes neither, so
  // only version reveals it.
  if (cachedData_ == positions.data() && cachedSize_ == positions.size() &&
      cachedVersion_ == version)
    return cachedBounds_;
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions)
    b.encapsulate(p);
  cachedBounds_ = b;
  cachedData_ = positions.data();
  cachedSize_ = positions.size();
  cachedVersion_ = version;
  return b;
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3& a = positions[indices[i]];
    const Vec3& b = positions[indices[i + 1]];
    const Vec3& c = positions[indices[i + 2]];
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in the shared vertex normal.
    Vec3 n = glm::cross(b - a, c - a);
    normals[indices[i]] += n;
    normals[indices[i + 1]] += n;
    normals[indices[i + 2]] += n;
  }
  for (Vec3& n : normals)
    n = normalizeSafe(n);
}

void Mesh::clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  weights.clear();
  indices.clear();
  submeshes.clear();
  markChanged();
}

std::string Mesh::validate() const {
  size_t n = positions.size();
  // Normals are mandatory, while the other vertex arrays may be empty.
  if (normals.size() != n) return "normals do not match positions";
  if (!uvs.empty() && uvs.size() != n) return "uvs do not match positions";
  if (!colors.empty() && colors.size() != n) return "colors do not match positions";
  if (!weights.empty() && weights.size() != n) return "bone weights do not match positions";
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (uint32_t i : indices)
    if (i >= n) return "index out of range";
  for (const SubMesh& s : submeshes)
    if (s.first + s.count > indices.size()) return "submesh out of range";
  return {};
}

}  // namespace arc
