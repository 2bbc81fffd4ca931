#pragma once
// A node: name, tag, layer, active flag, transform, ordered children and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace arc {

class Scene;

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  std::string name;
  std::string tag = "Untagged";
  bool compareTag(const std::string& t) const { return tag == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  // --- hierarchy ----------------------------------------------------------------------------
  Node* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  int siblingIndex() const;
  // A direct child by name, or a path "a/b/c" of names below this node.
  Node* find(const std::string& path) const;
  // Depth-first search of the subtree (this node included) by name.
  Node* findDeep(const std::string& name);
  Node* root();
  bool isChildOf(const Node* ancestor) const;  // true for the node itself too
  // Moves this node under `parent` (nullptr: a scene root), appended as the last child.
  // keepWorld keeps its world placement; otherwise its local values stay.
  void setParent(Node* parent, bool keepWorld = true);
  void detachChildren();
  // Appends a built subtree as the last child (used while building trees outside a scene; in a
  // scene the subtree's components wake up).
  Node* addChild(std::unique_ptr<Node> child);
  // Removes a child from a tree outside any scene and hands it over.
  std::unique_ptr<Node> releaseChild(Node* child) { return scene_ ? nullptr : takeChild(child); }
  Scene* scene() const { return scene_; }

  // --- activity -----------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  // --- transform ----------------------------------------------------------------------------
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& r);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(fromEuler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& r);
  void setPositionAndRotation(const Vec3& p, const Quat& r);
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(fromEuler(e)); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  void setForward(const Vec3& f) { setRotation(lookRotation(f, kUp)); }
  void setUp(const Vec3& u) { setRotation(fromToRotation(kUp, u)); }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& p) const { return arc::transformPoint(localToWorld(), p); }
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 transformVector(const Vec3& v) const { return arc::transformVector(localToWorld(), v); }
  Vec3 inverseTransformVector(const Vec3& v) const;

  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void translateLocal(const Vec3& localDelta) { setPosition(position() + rotation() * localDelta); }
  // Rotates by Euler degrees about the node's own axes (or the world's with worldSpace).
  void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  // Turn so that forward points at target, up as near worldUp as possible.
  void lookAt(const Vec3& target, const Vec3& worldUp = kUp);

  // Bumped whenever the world transform of this node changes (for physics and rendering sync).
  uint32_t transformVersion() const {
    if (unseen_) markSeen();
    return transformVersion_;
  }
  // Bumped by every change of any node's world transform, parent or layer: while it stands
  // still, nothing a physics sync reads from the nodes has changed.
  static uint64_t editCount() { return edits_; }
  // Bumped by every change of any node's parent.
  static uint64_t parentEditCount() { return parentEdits_; }

  // --- components ---------------------------------------------------------------------------
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents(out);
    for (auto& ch : children_)
      ch->getComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() {
    for (Node* n = this; n; n = n->parent_)
      if (T* t = n->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  Component* attach(std::unique_ptr<Component> c);
  void markDirty();
  void markSeen() const;
  void updateWorld() const;
  void refreshActive(bool parentActive);
  std::unique_ptr<Node> takeChild(Node* child);
  void setSceneRecursive(Scene* s);

  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;

  Vec3 localPosition_{0};
  Quat localRotation_{kIdentity};
  Vec3 localScale_{1};
  uint32_t transformVersion_ = 0;
  static inline uint64_t edits_ = 0;
  static inline uint64_t parentEdits_ = 0;
  mutable bool worldDirty_ = true;
  // Set by a change, cleared when this node's pose or version is read (and on its ancestors):
  // while set, this whole subtree is already marked changed, so a further change need not walk it.
  mutable bool unseen_ = false;
  mutable Mat4 world_{1};
  mutable Vec3 worldPosition_{0};
  mutable Quat worldRotation_{kIdentity};
};

template <class T>
T* Component::getComponent() const {
  return node_->getComponent<T>();
}

}  // namespace arc
