#pragma once
// A simulated body. Dynamic bodies move their node after each physics step; kinematic bodies
// follow their node. Colliders on this node and on child nodes without a body of their own make
// up its shape.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace arc {

class PhysicsWorld;
class BodyMotionState;

class RigidBody : public Component {
  ARC_COMPONENT(RigidBody)
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float kg);
  bool isKinematic() const { return isKinematic_; }
  // Switching keeps the pose; a body made dynamic starts at rest.
  void setKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  float drag() const { return drag_; }
  void setDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float perSecond);
  int constraints() const { return constraints_; }
  void setConstraints(int bodyConstraints);
  // Mass-normalised kinetic energy below which the body may sleep; 0 = never sleeps.
  float sleepThreshold() const { return sleepThreshold_; }
  void setSleepThreshold(float energy);
  CollisionDetection collisionDetection() const { return collisionDetection_; }
  void setCollisionDetection(CollisionDetection mode);

  // Centre of mass in the node's frame (metres, node axes). Until set, the colliders' centroid.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const Vec3& local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  // Radians per second about the world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Push away from `center`, weaker with distance, nothing beyond `radius`; the direction is
  // taken from a centre lowered by `upwardsModifier`.
  void addExplosionForce(float strength, const Vec3& center, float radius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
  // The pose the body takes at the next physics step.
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& r);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  void reflect(Reflector& r) override;
  void onEnable() override;
  void onDisable() override;

  // --- used by the physics world ----------------------------------------------------------
  btRigidBody& bullet();
  bool inWorld() const { return inWorld_; }
  void applyMaterial();  // friction and bounciness of the first collider
  Vec3 preStepVelocity() const { return preStepVelocity_; }
  Vec3 preStepAngularVelocity() const { return preStepAngular_; }

 private:
  friend class PhysicsWorld;
  void applyDamping();
  void applyFactors();
  void applySleep();
  void applyCcd();
  void applyMass();
  void applyGravity();
  void switchKinematic();
  float inverseMassOrZero() const;

  float mass_ = 1;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  int constraints_ = kConstraintsNone;
  float sleepThreshold_ = 0.005f;
  CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
  Vec3 centerOfMass_{0};
  bool centerOfMassSet_ = false;

  // World bookkeeping.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<BodyMotionState> motion_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> children_;  // compound children in order
  int ownedColliders_ = 0;           // colliders whose owner is this body (children, triggers)
  bool inWorld_ = false;
  bool shapeDirty_ = true;
  bool builtKinematic_ = false;
  uint32_t syncedVersion_ = ~0u;
  int depth_ = 0;
  float smallestExtent_ = 0.5f;
  Vec3 preStepVelocity_{0};
  Vec3 preStepAngular_{0};
  bool hasMove_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_{kIdentity};
  bool hasMoveRotation_ = false;
};

}  // namespace arc
