/*
 * Turns the vertices of a node's mesh into a scaled Bullet convex hull, and answers shape keys,
 * volume and closest points from the same mesh. The closest-point query uses the hull already
 * built when there is one and otherwise builds a temporary one.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"
#include "platform/physics/BulletMath.h"

namespace arc {
namespace {

// A missing filter, a missing mesh and a mesh without vertices all give null. The filter still
// owns the mesh returned.
const Mesh* meshOf(const Node& n) {
  auto* filter = n.getComponent<MeshFilter>();
  return filter && filter->mesh && !filter->mesh->positions.empty() ? filter->mesh.get() : nullptr;
}

}  // namespace

std::unique_ptr<btConvexShape> MeshCollider::buildShape() const {
  const Mesh* mesh = meshOf(node());
  if (!mesh) {
    log::error("MeshCollider on '", node().name,
               "': field 'mesh' of its MeshFilter is missing or empty; the collider has no shape");
    return nullptr;
  }
  Vec3 s = absScale();
  auto hull = std::make_unique<btConvexHullShape>();
  // The scale goes into the points themselves. Passing false puts off the bounds update, which
  // then runs once for all points.
  for (const Vec3& p : mesh->positions)
    hull->addPoint(toBt(p * s), false);
  hull->recalcLocalAabb();
  // Drop interior points so that queries against big sliced meshes stay cheap.
  hull->optimizeConvexHull();
  hull->setMargin(0.005f);
  return hull;
}

ShapeKey MeshCollider::shapeKey() const {
  ShapeKey k = Collider::shapeKey();
  const Mesh* mesh = meshOf(node());
  // The address tells meshes apart; its bytes are copied unconverted into two floats. The vertex
  // count and bounds below can also reveal a mesh edited at the same address.
  uintptr_t id = reinterpret_cast<uintptr_t>(mesh);
  float parts[2];
  std::memcpy(parts, &id, sizeof(parts) < sizeof(id) ? sizeof(parts) : sizeof(id));
  k[6] = parts[0];
  k[7] = parts[1];
  k[8] = mesh ? float(mesh->positions.size()) : 0;
  if (mesh) {
    Bounds b = mesh->bounds();
    k[9] = b.min.x + b.max.x;
    k[10] = b.min.y + b.max.y;
    k[11] = b.min.z + b.max.z;
  }
  return k;
}

// Gives the volume of the scaled bounding box, not of the hull: bounds of 2 x 1 x 3 at scale 2
// give 4 x 2 x 6 = 48.
float MeshCollider::volume() const {
  const Mesh* mesh = meshOf(node());
  if (!mesh) return 0;
  Vec3 size = mesh->bounds().size() * absScale();
  return size.x * size.y * size.z;
}

Vec3 MeshCollider::closestPointLocal(const Vec3& p) const {
  std::unique_ptr<btConvexShape> temp;
  const btConvexShape* hull = builtShape();
  if (!hull) {
    temp = buildShape();
    hull = temp.get();
  }
  if (!hull) return p;
  // A sphere of radius zero stands for the point, so GJK measures from the hull to p itself.
  btSphereShape point(0);
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(hull, &point, &simplex, nullptr);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA.setIdentity();
  in.m_transformB.setIdentity();
  in.m_transformB.setOrigin(toBt(p));
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  // A point inside or on the hull is its own closest point.
  if (!out.m_hasResult || out.m_distance <= 0) return p;
  // The result lies on the point's side and the normal aims at the hull, so going the distance
  // along it lands on the surface. From x = 3 to a face at x = 1, that is 2 along -x.
  return toVec(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

}  // namespace arc
