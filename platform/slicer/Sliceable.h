#pragma once
// The sliceable component: cutting it by a world plane divides its node's meshes into two piece
// nodes under the same parent, each carrying copies of the node's components, and tells the
// slice handlers on the node. The cut node is destroyed (at the end of the frame).
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Mesh.h"
#include "platform/math/Math.h"

namespace arc {

// Told after the handlers; both pieces are null when the plane missed the mesh.
using SliceCallback = std::function<void(Node& original, Node* negative, Node* positive)>;

// One cut that divided an object; the original is already marked for destruction.
struct CutEvent {
  const Plane& worldPlane;
  Node& original;
  Node& negative;
  Node& positive;
};
using CutListener = std::function<void(const CutEvent&)>;

class Sliceable : public Component {
  ARC_COMPONENT(Sliceable)
 public:
  // Listeners hear every cut that divided an object, once its slice handlers have run, in the
  // order they were added: a scene's effects and the process-wide sound alike. The id removes it.
  static int addCutListener(CutListener listener);
  static void removeCutListener(int id);

  // Scaled seconds a cut with id 0 waits after the last cut of this object (or of the object it
  // was cut from). Cuts with any other id are never held back.
  float minCutInterval = 0.1f;

  void reflect(Reflector& r) override { r.field("minCutInterval", minCutInterval); }

  // The plane is n·x = d in world space. Returns true when the object was divided. Does
  // nothing (false) when the object is destroyed, a cut of it is being finished, the id is
  // not 0 and equals the id of the last cut applied to it, or the id is 0 and the last cut is
  // less than minCutInterval ago. Pieces inherit the id and time of the cut that made them.
  bool cut(const Plane& worldPlane, int sliceId = 0, SliceCallback done = {});
  bool cut(const Vec3& point, const Vec3& normal, int sliceId = 0, SliceCallback done = {});

  // False when cut() would ignore a call with this id right now.
  bool accepts(int sliceId) const;
  bool hasBeenCut() const { return hasCut_; }
  int lastSliceId() const { return lastSliceId_; }

 private:
  struct PieceMeshes;
  bool cutMeshes(const Plane& localPlane, PieceMeshes& out);
  Node* makePiece(PieceMeshes& meshes, bool positive, int sliceId);
  void moveChildren(const Plane& worldPlane, Node& negative, Node& positive);
  void tellHandlers(Node& negative, Node& positive);

  bool cutting_ = false;
  bool hasCut_ = false;
  int lastSliceId_ = 0;
  double lastCutTime_ = 0;
};

}  // namespace arc
