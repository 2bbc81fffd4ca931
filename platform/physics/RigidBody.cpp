/*
 * Holds the settings of a rigid body and carries them over to a Bullet body created on first use.
 * The fields are the lasting record: the apply methods copy them into Bullet and do nothing while
 * no Bullet body exists, so setters also work before the body enters a world. PhysicsWorld calls
 * the same methods when it adds the body or rebuilds its shape. Forces and velocities go straight
 * to Bullet and are ignored while the body is kinematic, whereas move requests and centre-of-mass
 * changes wait for the next sync.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace arc {
namespace {
// Bullet reads a mass of 0 as "static"; a dynamic body keeps at least this much.
constexpr float kMinMass = 1e-4f;
}  // namespace

RigidBody::RigidBody() = default;

// The world keeps bare pointers to its bodies, so this one must leave before it dies; after a
// normal disable removeBody finds nothing to do.
RigidBody::~RigidBody() {
  if (world_) world_->removeBody(*this);
}

void RigidBody::reflect(Reflector& r) {
  r.field("mass", mass_);
  r.field("isKinematic", isKinematic_);
  r.field("useGravity", useGravity_);
  r.field("drag", drag_);
  r.field("angularDrag", angularDrag_);
  r.field("constraints", constraints_);
  r.field("sleepThreshold", sleepThreshold_);
  r.field("collisionDetection", collisionDetection_);
  r.field("centerOfMassSet", centerOfMassSet_);
  r.field("centerOfMass", centerOfMass_);
}

btRigidBody& RigidBody::bullet() {
  if (!body_) {
    motion_ = std::make_unique<BodyMotionState>();
    compound_ = std::make_unique<btCompoundShape>(true, 0);
    // Starts with an empty shape and no inertia; applyMass supplies the real values when the body
    // is added. Bullet keeps bare pointers to the motion state and the compound, which this object
    // owns.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, motion_.get(), compound_.get());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserIndex(kTagBody);
    body_->setUserPointer(this);
  }
  return *body_;
}

void RigidBody::onEnable() {
  // Covers values that came in without setMass: zero, negative, infinite or NaN.
  if (mass_ <= 0 || !std::isfinite(mass_)) {
    log::warn("RigidBody on '", node().name, "': field 'mass' must be above 0, not ", mass_,
              "; using ", kMinMass);
    mass_ = kMinMass;
  }
  if (Scene* s = scene()) s->system<PhysicsWorld>().addBody(*this);
}

void RigidBody::onDisable() {
  if (world_) world_->removeBody(*this);
}

// --- settings -----------------------------------------------------------------------------

float RigidBody::inverseMassOrZero() const {
  return isKinematic_ ? 0 : 1 / std::max(mass_, kMinMass);
}

// Sets everything that depends on mass or on being kinematic, so it runs after either changes and
// after the compound is rebuilt.
void RigidBody::applyMass() {
  if (!body_) return;
  btRigidBody& b = *body_;
  int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (isKinematic_) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet treats mass 0 as immovable. Staying awake lets a moving platform keep affecting the
    // bodies that rest on it.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(flags);
    float m = std::max(mass_, kMinMass);
    // A stand-by inertia while there is no shape, because Bullet reads zero inertia as unable to
    // turn.
    btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);
    if (compound_ && compound_->getNumChildShapes() > 0)
      compound_->calculateLocalInertia(m, inertia);
    b.setMassProps(m, inertia);
    // A body that was kinematic still has deactivation disabled; this gives it back its own sleep
    // setting.
    applySleep();
  }
  b.updateInertiaTensor();
  applyFactors();
  // Bullet stores gravity as a force, mass times acceleration, so it is set again after the mass.
  applyGravity();
}

void RigidBody::applyDamping() {
  if (!body_) return;
  // Drag d slows a body by e^(−d·t); Bullet's damping k by (1 − k)^t.
  auto toDamping = [](float d) { return d <= 0 ? 0.0f : 1.0f - std::exp(-d); };
  // Drag 1 gives k of about 0.632, which leaves 0.368 of the speed after one second. Zero or
  // negative drag gives no damping.
  body_->setDamping(toDamping(drag_), toDamping(angularDrag_));
}

void RigidBody::applyFactors() {
  if (!body_) return;
  int c = constraints_;
  // A factor of 0 blocks a world axis: kFreezePositionY alone gives (1, 0, 1).
  btVector3 lin((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                (c & kFreezePositionZ) ? 0 : 1);
  btVector3 ang((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                (c & kFreezeRotationZ) ? 0 : 1);
  body_->setLinearFactor(lin);
  body_->setAngularFactor(ang);
  // Frozen axes also drop the speed they already had.
  body_->setLinearVelocity(body_->getLinearVelocity() * lin);
  body_->setAngularVelocity(body_->getAngularVelocity() * ang);
}

void RigidBody::applySleep() {
  if (!body_ || isKinematic_) return;
  if (sleepThreshold_ <= 0) {
    body_->forceActivationState(DISABLE_DEACTIVATION);
    return;
  }
  // Forced, because Bullet's plain setActivationState refuses to leave DISABLE_DEACTIVATION.
  if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
  // Energy per unit mass e = v²/2, so the speed below which it may sleep is √(2e).
  float speed = std::sqrt(2 * sleepThreshold_);
  // A threshold of 0.005 gives √0.01 = 0.1, used for both linear and angular speed.
  body_->setSleepingThresholds(speed, speed);
}

void RigidBody::applyCcd() {
  if (!body_) return;
  if (collisionDetection_ == CollisionDetection::Continuous) {
    // A smallest half extent of 0.5 gives 0.4: a body travelling further than that in one step is
    // swept as a sphere of this radius. The floor matters because a threshold of 0 turns the sweep
    // off.
    float r = std::max(smallestExtent_ * 0.8f, 1e-3f);
    body_->setCcdSweptSphereRadius(r);
    body_->setCcdMotionThreshold(r);
  } else {
    body_->setCcdMotionThreshold(0);
    body_->setCcdSweptSphereRadius(0);
  }
}

void RigidBody::applyGravity() {
  if (!body_) return;
  int flags = body_->getFlags();
  if (useGravity_ && !isKinematic_) {
    body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    if (world_) body_->setGravity(world_->bullet().getGravity());
  } else {
    // Zeroing gravity is not enough, since Bullet hands the world's gravity to a body on entry
    // unless this flag is set.
    body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
}

void RigidBody::applyMaterial() {
  if (!body_ || children_.empty()) return;
  body_->setFriction(children_[0]->friction());
  body_->setRestitution(children_[0]->bounciness());
}

void RigidBody::setMass(float kg) {
  if (!(kg > 0) || !std::isfinite(kg)) kg = kMinMass;
  mass_ = kg;
  applyMass();
}

void RigidBody::setKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  switchKinematic();
}

void RigidBody::switchKinematic() {
  if (!body_) return;
  btRigidBody& b = *body_;
  // Take the pose from the node, so the switch keeps it; remove, change, re-add.
  if (world_ && inWorld_) world_->bullet().removeRigidBody(&b);
  // The node's pose with the centre-of-mass offset, built the same way as in PhysicsWorld.
  btTransform t = btTransform(toBt(node().rotation()), toBt(node().position())) *
                  btTransform(btQuaternion::getIdentity(), toBt(centerOfMass_));
  b.setWorldTransform(t);
  b.setInterpolationWorldTransform(t);
  motion_->pose = t;
  // Speeds and pending forces are dropped in both directions, so a body turned dynamic starts from
  // rest.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.clearForces();
  if (!isKinematic_) b.forceActivationState(ACTIVE_TAG);
  applyMass();
  // Marks this pose as taken from the node, so the next sync does not treat it as a teleport.
  syncedVersion_ = node().transformVersion();
  if (world_ && inWorld_) {
    builtKinematic_ = isKinematic_;
    world_->readdBody(*this);
    world_->bullet().updateSingleAabb(&b);
  }
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  applyGravity();
}

void RigidBody::setDrag(float d) {
  drag_ = std::max(d, 0.0f);
  applyDamping();
}

void RigidBody::setAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  applyDamping();
}

void RigidBody::setConstraints(int c) {
  // Drops bits that name no axis: 127 is stored as 126.
  constraints_ = c & kFreezeAll;
  applyFactors();
}

void RigidBody::setSleepThreshold(float e) {
  sleepThreshold_ = std::max(e, 0.0f);
  applySleep();
}

void RigidBody::setCollisionDetection(CollisionDetection mode) {
  collisionDetection_ = mode;
  applyCcd();
}

void RigidBody::setCenterOfMass(const Vec3& local) {
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  // The new centre takes effect in rebuildCompound, which moves the child shapes and the Bullet
  // origin together.
  shapeDirty_ = true;
  if (world_) world_->noteEdit();
}

void RigidBody::resetCenterOfMass() {
  // The old centre stays in use until the next rebuild works one out from the shapes' volumes.
  centerOfMassSet_ = false;
  shapeDirty_ = true;
  if (world_) world_->noteEdit();
}

Vec3 RigidBody::worldCenterOfMass() const {
  return node().position() + node().rotation() * centerOfMass_;
}

// --- motion ---------------------------------------------------------------------------------

Vec3 RigidBody::velocity() const {
  return body_ ? toVec(body_->getLinearVelocity()) : Vec3(0);
}

void RigidBody::setVelocity(const Vec3& v) {
  if (isKinematic_) return;
  // bullet() is evaluated before the argument, so body_ exists by the time its factor is read. The
  // factor removes speed along frozen axes.
  bullet().setLinearVelocity(toBt(v) * body_->getLinearFactor());
  // Setting zero speed does not wake a sleeping body.
  if (glm::dot(v, v) > 0) body_->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  return body_ ? toVec(body_->getAngularVelocity()) : Vec3(0);
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  if (isKinematic_) return;
  bullet().setAngularVelocity(toBt(w) * body_->getAngularFactor());
  if (glm::dot(w, w) > 0) body_->activate(true);
}

// Force and Acceleration add up until the step uses them, while Impulse and VelocityChange alter
// the speed at once.
void RigidBody::addForce(const Vec3& f, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody& b = bullet();
  float m = std::max(mass_, kMinMass);
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(toBt(f));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: acceleration 3 on mass 2 is applied as force 6.
      b.applyCentralForce(toBt(f * m));
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(toBt(f));
      break;
    case ForceMode::VelocityChange:
      // setLinearVelocity ignores frozen axes, so the factor is applied by hand.
      b.setLinearVelocity(b.getLinearVelocity() + toBt(f) * b.getLinearFactor());
      break;
  }
  b.activate(true);
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody& b = bullet();
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(toBt(t));
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(toBt(t));
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Through the inertia, so that the change is the same whatever the body's shape.
      btVector3 w = toBt(t);
      if (mode == ForceMode::Acceleration)
        b.applyTorque(b.getInvInertiaTensorWorld().inverse() * w);
      else
        b.setAngularVelocity(b.getAngularVelocity() + w * b.getAngularFactor());
      break;
    }
  }
  b.activate(true);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& point, ForceMode mode) {
  if (isKinematic_) return;
  // Measured from the centre of mass, so a push straight through it adds no turn. A force (0, 0,
  // 1) at arm (1, 0, 0) adds the torque (0, −1, 0).
  Vec3 arm = point - worldCenterOfMass();
  addForce(f, mode);
  addTorque(glm::cross(arm, f), mode == ForceMode::VelocityChange ? ForceMode::Impulse : mode);
}

void RigidBody::addExplosionForce(float strength, const Vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
  Vec3 p = worldCenterOfMass();
  float dist = glm::length(p - center);
  // Also keeps the division by radius below from meeting zero.
  if (dist > radius || radius <= 0) return;
  // The direction is taken from a point lowered by upwardsModifier, which lifts bodies, while the
  // distance is still measured from the real centre.
  Vec3 dir = normalizeSafe(p - (center - kUp * upwardsModifier));
  // Strength falls off evenly: 100 at distance 4 of radius 10 leaves 60, and nothing at the rim.
  addForce(dir * (strength * (1 - dist / radius)), mode);
}

// Just records the target. The next sync moves the node there, and a second request before that
// replaces the first.
void RigidBody::movePosition(const Vec3& p) {
  movePosition_ = p;
  hasMove_ = true;
  if (world_) world_->noteEdit();
}

void RigidBody::moveRotation(const Quat& r) {
  moveRotation_ = glm::normalize(r);
  hasMoveRotation_ = true;
  if (world_) world_->noteEdit();
}

bool RigidBody::isSleeping() const {
  return body_ && !isKinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
  if (body_) body_->activate(true);
}

void RigidBody::sleep() {
  // With a threshold of 0 the body has deactivation disabled and cannot be put to sleep.
  if (body_ && !isKinematic_ && sleepThreshold_ > 0) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace arc
