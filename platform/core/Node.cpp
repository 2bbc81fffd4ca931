/*
 * Implements the scene tree: ownership of children, inherited activity and lazily computed world
 * transforms, plus the Component methods that need a node or scene. Parents own children through
 * unique_ptr, while parent_ and scene_ are plain back pointers. Setters change local values and
 * call markDirty; the world pose is rebuilt when next read. Structure and activity changes settle
 * the tree's own flags first and then notify the Scene, so its callbacks see the new state.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace arc {

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() {
  // Children and components go first so their Refs to this node read absent in their
  // destructors as well.
  children_.clear();
  components_.clear();
}

// A root has no parent list, so its index comes from the scene's roots; a root outside a scene
// reports 0.
int Node::siblingIndex() const {
  if (!parent_) {
    if (!scene_) return 0;
    const auto& roots = scene_->roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == this) return int(i);
    return 0;
  }
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return int(i);
  return 0;
}

// Descends one level per path part, taking the first child of that name that is not pending
// destruction. For "a/b" it finds a here, then b in a. It does not backtrack to a second a if the
// first has no b.
Node* Node::find(const std::string& path) const {
  const Node* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Node* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part && !c->destroyPending()) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(cur == this ? nullptr : cur);
}

// A node pending destruction is not returned itself, but its children are still searched.
Node* Node::findDeep(const std::string& n) {
  if (name == n && !destroyPending()) return this;
  for (auto& c : children_)
    if (Node* f = c->findDeep(n)) return f;
  return nullptr;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_)
    n = n->parent_;
  return n;
}

bool Node::isChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

// Ownership passes to the caller, and dropping the result destroys the subtree. scene_ is left as
// it was, for the caller to settle.
std::unique_ptr<Node> Node::takeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  ++parentEdits_;
  return owned;
}

void Node::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_)
    c->setSceneRecursive(s);
}

void Node::setParent(Node* newParent, bool keepWorld) {
  if (newParent == parent_ && newParent) {
    // Same parent: move to the end, as re-parenting always appends.
    // takeChild clears parent_, so work through newParent from here on.
    std::unique_ptr<Node> self = newParent->takeChild(this);
    newParent->children_.push_back(std::move(self));
    newParent->children_.back()->parent_ = newParent;
    return;
  }
  if (newParent && newParent->isChildOf(this)) return;  // would make a cycle
  // World values are read before detaching, while the old parent chain still defines them.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();

  std::unique_ptr<Node> self;
  if (parent_)
    self = parent_->takeChild(this);
  else if (scene_)
    self = scene_->takeRoot(this);
  if (!self) return;  // not owned by anyone we know (a template root): leave it

  Scene* oldScene = scene_;
  // Without a new parent the node stays in its current scene and becomes a root.
  Scene* targetScene = newParent ? newParent->scene_ : oldScene;
  if (newParent) {
    self->parent_ = newParent;
    ++parentEdits_;
    newParent->children_.push_back(std::move(self));
  } else if (targetScene) {
    targetScene->addRoot(std::move(self));
  }
  if (targetScene != oldScene) setSceneRecursive(targetScene);

  if (keepWorld) {
    if (parent_) {
      Quat pr = parent_->rotation();
      Vec3 ps = parent_->lossyScale();
      localRotation_ = glm::normalize(glm::inverse(pr) * wr);
      localPosition_ = parent_->inverseTransformPoint(wp);
      // Scale is divided per axis: world 3 under parent 2 gives local 1.5. A zero parent axis
      // cannot be divided out, so the world value is kept.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                     ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localRotation_ = wr;
      localPosition_ = wp;
      localScale_ = ws;
    }
  }
  // Needed without keepWorld too, since the same local values mean another world pose under a new
  // parent.
  markDirty();

  bool parentActive = !parent_ || parent_->activeInHierarchy_;
  std::vector<Component*> on, off;
  if (activeInHierarchy_ != (activeSelf_ && parentActive)) {
    bool was = activeInHierarchy_;
    refreshActive(parentActive);
    auto collect = [&](auto&& self_, Node* n) -> void {
      for (auto& c : n->components_)
        (was ? off : on).push_back(c.get());
      for (auto& ch : n->children_)
        self_(self_, ch.get());
    };
    collect(collect, this);
  }
  // A change of scene is reported as an entry, so the activity lists are used only for moves
  // within one scene.
  if (targetScene && targetScene != oldScene)
    targetScene->onEnteredScene(this);
  else if (scene_ && (!on.empty() || !off.empty()))
    scene_->onActivityChanged(on, off);
}

Node* Node::addChild(std::unique_ptr<Node> child) {
  // Inside a scene, adopt does the linking, as the scene has to take part; the steps below serve
  // trees outside one.
  if (scene_) return scene_->adopt(std::move(child), this, false);
  Node* raw = child.get();
  raw->parent_ = this;
  ++parentEdits_;
  children_.push_back(std::move(child));
  raw->markDirty();
  raw->refreshActive(activeInHierarchy_);
  return raw;
}

void Node::detachChildren() {
  while (!children_.empty())
    children_.back()->setParent(nullptr, true);
}

// Only updates flags; telling the scene is left to the callers.
void Node::refreshActive(bool parentActive) {
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (auto& c : children_)
    c->refreshActive(activeInHierarchy_);
}

// Activity is the node's own flag combined with its parent's, so switching on under an inactive
// parent changes activeSelf but wakes nothing.
void Node::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  bool parentActive = !parent_ || parent_->activeInHierarchy_;
  bool before = activeInHierarchy_;
  std::vector<std::pair<Node*, bool>> states;
  auto snapshot = [&](auto&& self_, Node* n) -> void {
    states.push_back({n, n->activeInHierarchy_});
    for (auto& ch : n->children_)
      self_(self_, ch.get());
  };
  // Old states are saved for the whole subtree before the refresh. A child that is switched off
  // itself is inactive before and after, so its components are not reported.
  snapshot(snapshot, this);
  refreshActive(parentActive);
  if (before == activeInHierarchy_ || !scene_) return;
  std::vector<Component*> activated, deactivated;
  for (auto& [n, was] : states) {
    if (was == n->activeInHierarchy_) continue;
    for (auto& c : n->components_)
      (was ? deactivated : activated).push_back(c.get());
  }
  scene_->onActivityChanged(activated, deactivated);
}

void Node::setLayer(int layer) {
  // Keeps layers within 0 to 31, so 40 becomes 31. An unchanged result does not count as an edit.
  layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  if (layer == layer_) return;
  layer_ = layer;
  ++edits_;
}

void Node::markDirty() {
  // Counted before the early return, so editCount moves even when the subtree is already marked.
  ++edits_;
  if (unseen_) return;
  unseen_ = true;
  worldDirty_ = true;
  // Grows once between reads: two moves with no read between them raise it by one. Compare
  // versions for inequality; don't count changes with them.
  ++transformVersion_;
  for (auto& c : children_)
    c->markDirty();
}

// A subtree marked unseen holds only unseen nodes, so seeing a node sees its ancestors too.
void Node::markSeen() const {
  // Can stop at the first seen node because its ancestors are seen as well. Clearing only this
  // node would make a later ancestor change return early and never reach it.
  for (const Node* n = this; n && n->unseen_; n = n->parent_)
    n->unseen_ = false;
}

void Node::updateWorld() const {
  if (!worldDirty_) return;
  unseen_ = false;  // a dirty parent is updated (and seen) below; a clean one is seen already
  Mat4 local = trs(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->localToWorld() * local;
    // Rotation is carried separately because scale in the matrix would distort one extracted from
    // it. Normalising stops rounding errors from building up down the chain.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldPosition_ = Vec3(world_[3]);
  worldDirty_ = false;
}

const Mat4& Node::localToWorld() const {
  updateWorld();
  return world_;
}

Mat4 Node::worldToLocal() const {
  return glm::inverse(localToWorld());
}

Vec3 Node::position() const {
  updateWorld();
  return worldPosition_;
}

Quat Node::rotation() const {
  updateWorld();
  return worldRotation_;
}

// Multiplies scales axis by axis up to the root, ignoring rotations, so it is only approximate
// when a rotated node sits under a non-uniformly scaled parent.
Vec3 Node::lossyScale() const {
  if (!parent_) return localScale_;
  return parent_->lossyScale() * localScale_;
}

Vec3 Node::inverseTransformPoint(const Vec3& p) const {
  return arc::transformPoint(worldToLocal(), p);
}

Vec3 Node::inverseTransformVector(const Vec3& v) const {
  return arc::transformVector(worldToLocal(), v);
}

void Node::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}

void Node::setLocalRotation(const Quat& r) {
  localRotation_ = glm::normalize(r);
  markDirty();
}

void Node::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

void Node::setPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  markDirty();
}

void Node::setRotation(const Quat& r) {
  // Solves parent * local = r for local.
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r);
  markDirty();
}

void Node::setPositionAndRotation(const Vec3& p, const Quat& r) {
  setPosition(p);
  setRotation(r);
}

void Node::rotate(const Vec3& euler, bool worldSpace) {
  Quat q = fromEuler(euler);
  if (worldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation_ * q);
}

void Node::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  // Swings the offset from the point, then turns the node by the same amount. From (1, 0, 0), 180
  // degrees about y at the origin leads to (-1, 0, 0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Node::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(lookRotation(d, worldUp));
}

Component* Node::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before onAttached, so the scene receives a component that already knows its node and is
  // owned by it.
  raw->node_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->onAttached(raw);
  return raw;
}

// --- Component members that need Node and Scene ------------------------------------------------

Scene* Component::scene() const {
  return node_ ? node_->scene() : nullptr;
}

// Requires an attached component; unlike scene(), it does not check for a missing node.
const std::string& Component::name() const {
  return node_->name;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy() && node_->scene() && !destroyPending();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is stored regardless, but the scene hears of it only while the node is active;
  // otherwise the component's effective state has not changed.
  if (Scene* s = scene(); s && node_->activeInHierarchy()) s->onEnabledChanged(this, on);
}

SequenceId Component::startSequence(Sequence sequence) {
  Scene* s = scene();
  // Returns 0 when nothing was started: no scene, or a sequence already finished.
  if (!s || sequence.done()) return 0;
  return s->startSequence(this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
  if (Scene* s = scene()) s->stopSequence(id);
}

void Component::stopAllSequences() {
  if (Scene* s = scene()) s->stopSequencesOf(this);
}

}  // namespace arc
