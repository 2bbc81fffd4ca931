#pragma once
// Base of all collider shapes. A collider lives on its node's layer; it belongs to the nearest
// RigidBody up the hierarchy (as part of that body's compound shape) or, with none, is static
// scenery. A trigger collider raises enter/leave events instead of pushing things apart.
#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionObject;
class btConvexShape;

namespace arc {

class PhysicsWorld;

// Everything that decides a collider's built shape; a change rebuilds it.
using ShapeKey = std::array<float, 12>;

class Collider : public Component {
  ARC_COMPONENT(Collider)
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);
  // Fast small triggers: report everything the shape crosses between steps, in crossing order.
  bool sweptTrigger = false;

  PhysicsMaterial material() const { return {friction_, bounciness_}; }
  void setMaterial(const PhysicsMaterial& m);
  float friction() const { return friction_; }
  float bounciness() const { return bounciness_; }

  // The body this collider moves with: its own node's or the nearest one up the hierarchy.
  RigidBody* attachedRigidbody() const;
  // World-space box around the shape.
  Bounds bounds() const;
  // The point of the shape nearest p; p itself when inside.
  Vec3 closestPoint(const Vec3& p) const;
  int layer() const;

  void reflect(Reflector& r) override;
  void onEnable() override;
  void onDisable() override;

  // --- used by the physics world ----------------------------------------------------------
  // The shape with the node's scale baked in (null when it cannot be built).
  virtual std::unique_ptr<btConvexShape> buildShape() const = 0;
  virtual ShapeKey shapeKey() const;
  // Pose of the shape's own frame in the world: node pose, scaled centre, shape axis.
  Vec3 shapePosition() const;
  Quat shapeRotation() const;
  virtual float volume() const = 0;
  RigidBody* ownerBody() const { return owner_; }
  const btConvexShape* builtShape() const { return shape_.get(); }
  const btCollisionObject* builtObject() const { return object_.get(); }

 protected:
  virtual Vec3 center() const { return Vec3(0); }
  virtual Quat axisRotation() const { return kIdentity; }
  // Nearest point in the shape's own frame (scale already applied); p when inside.
  virtual Vec3 closestPointLocal(const Vec3& p) const;
  Vec3 absScale() const;  // kept until the node's transform changes

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;
  friend struct AllSweepHits;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;

  // World bookkeeping.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btConvexShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // trigger ghost or static object
  ShapeKey builtKey_{};
  RigidBody* owner_ = nullptr;  // body whose compound holds this shape
  int childIndex_ = -1;
  bool builtTrigger_ = false;
  int builtLayer_ = 0;
  uint32_t builtVersion_ = ~0u;
  // The body found up the hierarchy, until a parent or the world's bodies change.
  RigidBody* foundOwner_ = nullptr;
  uint64_t foundAtParentEdits_ = ~0ull;
  uint64_t foundAtBodyEdits_ = ~0ull;
  mutable Vec3 scale_{1};
  mutable uint32_t scaleVersion_ = ~0u;
  Vec3 relPosition_{0};
  Quat relRotation_{kIdentity};
  // Swept triggers: the shape's pose at the previous step.
  Vec3 prevPosition_{0};
  Quat prevRotation_{kIdentity};
  bool hasPrevPose_ = false;
  // Order of creation: events that happen at the same moment come out in this order, the same
  // on every run (addresses differ between runs).
  uint64_t serial_ = 0;
};

}  // namespace arc
