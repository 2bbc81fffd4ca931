#pragma once
// Base of the joints. A joint ties the RigidBody on its own node to `connectedBody`, or to the
// world when that is null or gone. The joint frames are taken from the poses at the moment the
// joint first connects (or reconnects), so bodies keep the placement they had then.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace arc {

class RigidBody;
class PhysicsWorld;

class Joint : public Component {
  ARC_COMPONENT(Joint)
 public:
  Joint();
  ~Joint() override;

  Ref<RigidBody> connectedBody;
  Vec3 anchor{0};  // in this node's frame

  // Connects to another body (null = the world) and takes the frames afresh.
  void setConnectedBody(RigidBody* body);
  // Takes the frames afresh from the current poses.
  void reconnect();
  // True while the joint acts in the world.
  bool isConnected() const { return constraint_ != nullptr; }

  void reflect(Reflector& r) override;
  void onEnable() override;
  void onDisable() override;

  // --- used by the physics world ----------------------------------------------------------
  void sync(PhysicsWorld& world);
  void detach(PhysicsWorld& world);
  bool uses(const btRigidBody* b) const { return constraint_ && (builtA_ == b || builtB_ == b); }

 protected:
  // The joint's frame orientation in the node's frame (its x axis is the main axis).
  virtual Quat frameRotation() const { return kIdentity; }
  virtual std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody& b,
                                                   const btTransform& frameA,
                                                   const btTransform& frameB) const = 0;

 private:
  void capture(RigidBody* other);

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  btRigidBody* builtA_ = nullptr;
  btRigidBody* builtB_ = nullptr;
  Vec3 builtComA_{0}, builtComB_{0};
  bool captured_ = false;
  RigidBody* capturedWith_ = nullptr;
  bool capturedWithBody_ = false;
  Vec3 framePosInNode_{0};
  Quat frameRotInNode_{kIdentity};
  Vec3 framePosInOther_{0};  // in the connected node's frame, or world
  Quat frameRotInOther_{kIdentity};
};

}  // namespace arc
