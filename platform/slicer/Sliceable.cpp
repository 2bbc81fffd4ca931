/*
 * Divides a node by a world plane: the plane is taken into the node's local frame, each distinct
 * mesh is cut there, and two new nodes receive clones of the components with the halves put in
 * place of the originals. Nothing in the scene changes until the meshes have been cut, so a miss
 * leaves the object whole. After that the order is fixed: pieces, children, destruction of the
 * original, then handlers, listeners and the caller's callback. The last slice id and time, copied
 * into the pieces, keep one stroke from cutting its own results again.
 */
#include "platform/slicer/Sliceable.h"

#include <unordered_map>
#include <vector>

#include "platform/core/Clone.h"
#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/slicer/MeshSlicer.h"
#include "platform/slicer/SliceHandler.h"
#include "platform/slicer/SlicePending.h"

namespace arc {
namespace {

// Every mesh field of the node's components: the MeshFilter's, a skinned renderer's, a mesh
// collider's. The MeshFilter's mesh comes first, it decides whether the plane cuts at all.
std::vector<MeshPtr*> meshFieldsOf(Node& node) {
  std::vector<MeshPtr*> fields;
  if (auto* f = node.getComponent<MeshFilter>(); f && f->mesh) fields.push_back(&f->mesh);
  for (auto& c : node.components()) {
    if (c->destroyPending()) continue;
    for (const FieldInfo& info : listFields(*c))
      if (info.type->kind == FieldKind::Mesh) {
        auto* m = static_cast<MeshPtr*>(info.value);
        // Compares the addresses of the fields, not the meshes, so that the MeshFilter's field,
        // already at the front, is not listed again when the reflection scan reaches it.
        if (*m && (fields.empty() || fields.front() != m)) fields.push_back(m);
      }
  }
  return fields;
}

// The world plane in the node's local frame (scale included): n·(A x + t) = d.
Plane toLocal(const Node& node, const Plane& world) {
  // Multiplying out gives (Aᵀn)·x = d - n·t, and scale changes the length of Aᵀn, so both sides
  // are divided by it. With a uniform scale of 2, no translation and the plane x = 4, n becomes
  // (2, 0, 0) and the local plane is x = 2.
  const Mat4& m = node.localToWorld();
  Vec3 n = glm::transpose(Mat3(m)) * world.normal;
  float d = world.d - glm::dot(world.normal, Vec3(m[3]));
  float len = glm::length(n);
  return len > 0 ? Plane{n / len, d / len} : Plane{world.normal, d};
}

// Starts at the node itself and climbs to the root, so a node under a parent marked for
// destruction counts as destroyed even while its own flag is clear.
bool ancestorDestroyed(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (n->destroyPending()) return true;
  return false;
}

MeshSlicer& sharedSlicer() {
  static MeshSlicer slicer;
  return slicer;
}

}  // namespace

// Each distinct mesh of the node and its two halves, in the same order.
struct Sliceable::PieceMeshes {
  std::vector<MeshPtr> originals, negative, positive;
};

// Pieces start with the id of the cut that made them: after a cut with id 7 they refuse 7 but take
// 8 as soon as their SlicePending mark is gone. An object that has not been cut yet skips both the
// id and the interval test.
bool Sliceable::accepts(int sliceId) const {
  if (destroyPending() || !scene() || ancestorDestroyed(node()) || cutting_) return false;
  if (SlicePending::isPending(node())) return false;
  if (!hasCut_) return true;
  // Id 0 means "no id": it cannot repeat a cut, so it is spaced out in time instead.
  if (sliceId == 0) return time().time - lastCutTime_ >= double(minCutInterval);
  return sliceId != lastSliceId_;
}

bool Sliceable::cutMeshes(const Plane& localPlane, PieceMeshes& out) {
  std::vector<MeshPtr*> fields = meshFieldsOf(node());
  if (fields.empty()) {
    log::warn("Sliceable on '", node().name, "': no mesh to cut");
    return false;
  }
  for (MeshPtr* field : fields) {
    const MeshPtr& original = *field;
    bool seen = false;
    for (const MeshPtr& o : out.originals)
      seen = seen || o == original;
    // Fields that share a mesh need one entry only; makePiece finds the half by mesh pointer and
    // fills all of them.
    if (seen) continue;
    auto neg = std::make_shared<Mesh>(), pos = std::make_shared<Mesh>();
    SliceReport r = sharedSlicer().cut(*original, localPlane, *neg, *pos);
    if (r.outcome == SliceReport::Outcome::Invalid) {
      log::warn("Sliceable on '", node().name, "': mesh '", original->source, "' ", r.error);
      // Only a refused main mesh ends the cut here; a refused secondary one is logged and goes on
      // to the tests below.
      if (out.originals.empty()) return false;
    }
    if (!r.cut()) {
      if (out.originals.empty()) return false;  // the main mesh decides: no cut at all
      // A secondary mesh wholly on one side goes with that piece, as its own copy.
      *(r.side < 0 ? neg : pos) = *original;
    } else if (!r.clean()) {
      log::warn("Sliceable on '", node().name, "': cut face of '", original->source,
                "' left open (", r.cap.openChains, " open chains)");
    }
    out.originals.push_back(original);
    out.negative.push_back(neg);
    out.positive.push_back(pos);
  }
  return true;
}

// Builds the piece outside the scene in two passes: all components are cloned first, then
// references and meshes are rewired, because a component may refer to one that is cloned after it.
Node* Sliceable::makePiece(PieceMeshes& meshes, bool positive, int sliceId) {
  Node& original = node();
  auto piece = std::make_unique<Node>(original.name);
  piece->tag = original.tag;
  piece->setLayer(original.layer());
  piece->setActive(original.activeSelf());
  piece->setLocalPosition(original.localPosition());
  piece->setLocalRotation(original.localRotation());
  piece->setLocalScale(original.localScale());

  // Leads from each original object to its copy, beginning with the node, so that references
  // within the node can be turned to the piece. Children are not entered, as they are moved and
  // not copied.
  std::unordered_map<const Object*, Object*> map{{&original, piece.get()}};
  std::vector<Component*> copies;
  for (auto& c : original.components()) {
    if (c->destroyPending() || dynamic_cast<SlicePending*>(c.get())) continue;
    std::unique_ptr<Component> copy = cloneComponent(*c);
    if (!copy) continue;
    map[c.get()] = copy.get();
    copies.push_back(piece->addComponent(std::move(copy)));
  }
  const auto& pieceMeshes = positive ? meshes.positive : meshes.negative;
  for (Component* c : copies) {
    remapReferences(*c, map);
    for (const FieldInfo& info : listFields(*c)) {
      if (info.type->kind != FieldKind::Mesh) continue;
      auto* field = static_cast<MeshPtr*>(info.value);
      // Running on after a match is harmless: the halves are newly made meshes, so none of them
      // equals a later original.
      for (size_t i = 0; i < meshes.originals.size(); ++i)
        if (*field == meshes.originals[i]) *field = pieceMeshes[i];
    }
    // These fields are not part of reflect(), so the copy is given them by hand.
    if (auto* s = dynamic_cast<Sliceable*>(c)) {
      s->hasCut_ = true;
      s->lastSliceId_ = sliceId;
      s->lastCutTime_ = time().time;
    }
  }
  // Added before the scene adopts the piece, so the piece is already marked when it enters the
  // scene.
  piece->addComponent<SlicePending>();
  return original.scene()->adopt(std::move(piece), original.parent(), false);
}

// Children are not duplicated: each goes with the piece on whose side its origin lies.
void Sliceable::moveChildren(const Plane& worldPlane, Node& negative, Node& positive) {
  // Collected first, because setParent changes the child list that the loop would be walking. A
  // child whose origin lies exactly on the plane goes to the positive piece.
  std::vector<Node*> children;
  for (auto& c : node().children())
    if (!c->destroyPending()) children.push_back(c.get());
  for (Node* c : children)
    c->setParent(worldPlane.signedDistance(c->position()) >= 0 ? &positive : &negative, true);
}

void Sliceable::tellHandlers(Node& negative, Node& positive) {
  // Gathered before the first call, so a handler that adds or removes components on the cut node
  // does not disturb the walk over them.
  std::vector<SliceHandler*> handlers;
  for (auto& c : node().components())
    if (auto* h = dynamic_cast<SliceHandler*>(c.get()); h && !c->destroyPending())
      handlers.push_back(h);
  for (SliceHandler* h : handlers)
    h->onSliced(node(), negative, positive);
}

namespace {
struct ListenerEntry {
  int id;
  CutListener listener;
};
std::vector<ListenerEntry>& cutListeners() {
  static std::vector<ListenerEntry> listeners;
  return listeners;
}
int lastListenerId = 0;
}  // namespace

int Sliceable::addCutListener(CutListener listener) {
  // The counter is raised before use, so the first listener gets id 1, and removing a listener
  // does not free its id for another.
  cutListeners().push_back({++lastListenerId, std::move(listener)});
  return lastListenerId;
}

void Sliceable::removeCutListener(int id) {
  std::erase_if(cutListeners(), [id](const ListenerEntry& e) { return e.id == id; });
}

bool Sliceable::cut(const Plane& worldPlane, int sliceId, SliceCallback done) {
  if (!accepts(sliceId)) return false;
  float len = glm::length(worldPlane.normal);
  // Written as a negation so that a NaN length is refused along with zero.
  if (!(len > 0)) {
    log::warn("Sliceable on '", node().name, "': cutting plane has no direction");
    return false;
  }
  // Dividing d by the same length keeps the plane where it is: normal (0, 2, 0) with d = 6 becomes
  // (0, 1, 0) with d = 3.
  Plane world{worldPlane.normal / len, worldPlane.d / len};
  // Makes accepts() refuse a cut of this object started from a handler, a listener or the
  // callback; every way out below must clear it.
  cutting_ = true;
  PieceMeshes meshes;
  if (!cutMeshes(toLocal(node(), world), meshes)) {
    cutting_ = false;
    if (done) done(node(), nullptr, nullptr);
    return false;
  }
  hasCut_ = true;
  lastSliceId_ = sliceId;
  lastCutTime_ = time().time;
  Node* negative = makePiece(meshes, false, sliceId);
  Node* positive = makePiece(meshes, true, sliceId);
  // The children must leave before the original is destroyed, since a node owns its children and
  // would take them with it.
  moveChildren(world, *negative, *positive);
  Node& original = node();
  original.scene()->destroy(&original);
  tellHandlers(*negative, *positive);
  // Refers to the local plane and to the nodes, so a listener must copy what it wants to keep
  // beyond the call.
  const CutEvent event{world, original, *negative, *positive};
  // A listener may add or remove listeners: walk the ones present when the cut happened.
  const size_t count = cutListeners().size();
  for (size_t i = 0; i < count && i < cutListeners().size(); ++i)
    if (cutListeners()[i].listener) cutListeners()[i].listener(event);
  if (done) done(original, negative, positive);
  cutting_ = false;
  return true;
}

bool Sliceable::cut(const Vec3& point, const Vec3& normal, int sliceId, SliceCallback done) {
  return cut(Plane::fromPointNormal(point, normal), sliceId, std::move(done));
}

}  // namespace arc
