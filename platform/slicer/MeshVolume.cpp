/*
 * Sums signed tetrahedra for a single mesh, then averages the results over the meshes below a node
 * after bringing each into that node's space.
 */
#include "platform/slicer/MeshVolume.h"

#include <cmath>
#include <vector>

#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"

namespace arc {

VolumeInfo meshVolume(const Mesh& mesh) {
  double total = 0;
  glm::dvec3 weighted(0);
  const auto& p = mesh.positions;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= p.size() || b >= p.size() || c >= p.size()) continue;
    glm::dvec3 p1(p[a]), p2(p[b]), p3(p[c]);
    // Faces turned away from the origin count positive and those turned towards it negative, so
    // the parts outside a closed mesh cancel. The corners (1,0,0), (0,1,0), (0,0,1) give 1/6.
    double v = glm::dot(p1, glm::cross(p2, p3)) / 6.0;
    total += v;
    weighted += (p1 + p2 + p3) * (v / 4.0);
  }
  VolumeInfo info;
  info.volume = float(std::fabs(total));
  info.centre = total != 0 ? Vec3(weighted / total) : mesh.bounds().center();
  return info;
}

VolumeInfo pieceVolume(Node& piece) {
  // Hidden meshes (armour not worn, parts switched off) are not part of the piece.
  std::vector<MeshFilter*> filters;
  piece.getComponentsInChildren(filters);
  const Mat4 toPiece = piece.worldToLocal();
  VolumeInfo sum;
  int count = 0;
  for (MeshFilter* f : filters) {
    if (!f->mesh) continue;
    VolumeInfo v = meshVolume(*f->mesh);
    if (&f->node() != &piece) {
      // A mesh below the piece counts with its size in the piece's space.
      const Mat4 rel = toPiece * f->node().localToWorld();
      // The determinant is the volume scale of the transform, 8 for a uniform scale of 2; its sign
      // only tells of mirroring.
      v.volume *= std::fabs(glm::determinant(Mat3(rel)));
      v.centre = transformPoint(rel, v.centre);
    }
    sum.volume += v.volume;
    sum.centre += v.centre;
    ++count;
  }
  if (count > 1) {
    sum.volume /= float(count);
    sum.centre /= float(count);
  }
  return sum;
}

}  // namespace arc
