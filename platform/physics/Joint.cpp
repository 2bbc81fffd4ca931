/*
 * Ties a body to another body or to the world through a Bullet constraint that a subclass builds.
 * Enabling registers the joint with the physics world; sync then captures the joint frames once
 * and creates the constraint from them. Later syncs keep that constraint until a body or a centre
 * of mass changes.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace arc {

Joint::Joint() = default;

// onDisable clears world_, so this unregisters only a joint destroyed while still enabled.
Joint::~Joint() {
  if (world_) world_->removeJoint(*this);
}

void Joint::reflect(Reflector& r) {
  r.field("connectedBody", connectedBody);
  r.field("anchor", anchor);
}

void Joint::onEnable() {
  if (Scene* s = scene()) {
    world_ = &s->system<PhysicsWorld>();
    world_->addJoint(*this);
  }
}

void Joint::onDisable() {
  if (world_) world_->removeJoint(*this);
  world_ = nullptr;
}

void Joint::setConnectedBody(RigidBody* body) {
  connectedBody.reset(body);
  reconnect();
}

void Joint::reconnect() {
  captured_ = false;
  if (world_) {
    detach(*world_);
    world_->markJointsDirty();
  }
}

// Leaves captured_ alone: a joint whose body leaves the world and returns gets its old frames
// back, while reconnect clears the flag to take new ones.
void Joint::detach(PhysicsWorld& world) {
  if (constraint_) world.bullet().removeConstraint(constraint_.get());
  constraint_.reset();
  builtA_ = builtB_ = nullptr;
  world.markJointsDirty();
}

void Joint::capture(RigidBody* other) {
  const Node& n = node();
  framePosInNode_ = anchor;
  frameRotInNode_ = glm::normalize(frameRotation());
  Vec3 wp = n.transformPoint(anchor);
  Quat wr = glm::normalize(n.rotation() * frameRotInNode_);
  if (other) {
    const Node& o = other->node();
    Quat inv = glm::inverse(o.rotation());
    framePosInOther_ = inv * (wp - o.position());
    frameRotInOther_ = glm::normalize(inv * wr);
  } else {
    framePosInOther_ = wp;
    frameRotInOther_ = wr;
  }
  // The anchor is in scaled node units; keep it in metres from here on.
  framePosInNode_ = glm::inverse(n.rotation()) * (wp - n.position());
  captured_ = true;
  capturedWith_ = other;
  capturedWithBody_ = other != nullptr;
}

void Joint::sync(PhysicsWorld& world) {
  RigidBody* own = node().getComponent<RigidBody>();
  if (!own || !own->inWorld()) {
    if (constraint_) detach(world);
    return;
  }
  RigidBody* other = connectedBody.get();
  // A partner outside the world, or the joint's own body, counts as no partner, so the joint holds
  // to the world.
  if (other && (!other->inWorld() || other == own)) other = nullptr;
  if (!captured_ || other != capturedWith_) capture(other);
  btRigidBody* a = &own->bullet();
  btRigidBody* b = other ? &other->bullet() : &btTypedConstraint::getFixedBody();
  Vec3 comB = other ? other->centerOfMass() : Vec3(0);
  if (constraint_ && a == builtA_ && b == builtB_ && own->centerOfMass() == builtComA_ &&
      comB == builtComB_)
    return;
  // Bullet keeps a raw pointer to the constraint, so it must be removed before the assignment
  // below destroys it.
  if (constraint_) world.bullet().removeConstraint(constraint_.get());
  // Bullet measures frames from the centre of mass, not the node's origin: an anchor at x = 2 with
  // the centre at x = 0.5 gives 1.5.
  btTransform frameA = toBt(framePosInNode_ - own->centerOfMass(), frameRotInNode_);
  btTransform frameB = toBt(framePosInOther_ - comB, frameRotInOther_);
  constraint_ = build(*a, *b, frameA, frameB);
  builtA_ = a;
  builtB_ = b;
  builtComA_ = own->centerOfMass();
  builtComB_ = comB;
  // Jointed bodies do not collide with each other.
  world.bullet().addConstraint(constraint_.get(), true);
  // A sleeping body would not respond to the new constraint until something else woke it.
  a->activate(true);
  if (other) b->activate(true);
}

}  // namespace arc
