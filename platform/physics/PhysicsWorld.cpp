/*
 * Keeps a Bullet world in step with the scene's nodes and physics components. Adding a collider or
 * joint just records it; syncTransforms later settles owners and shapes, then compounds, then body
 * poses, then joints, an order in which later stages use what earlier ones left. A fixed step runs
 * that sync, the listeners, Bullet, the write-back to the nodes and the contact tracker. Node
 * version numbers tell a pose set by other code from one the simulation wrote, while edits_ and
 * the dirty flags let a query skip a sync that would change nothing.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/FrameProfile.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

// Below this a step is no step (time scale 0): Bullet divides by it.
constexpr float kTinyStep = 1e-6f;

// The user index tells what type the user pointer has, so it is checked before the cast. An object
// with neither tag yields null.
RigidBody* ownerOfObject(const btCollisionObject* o) {
  if (o->getUserIndex() == kTagBody) return static_cast<RigidBody*>(o->getUserPointer());
  if (o->getUserIndex() == kTagCollider)
    return static_cast<Collider*>(o->getUserPointer())->ownerBody();
  return nullptr;
}

// Static and kinematic solids push nothing of each other's. (A trigger's ghost carries Bullet's
// default static flag, so the trigger flag decides.)
bool immovable(const btCollisionObject* o) {
  return o->isStaticOrKinematicObject() && o->hasContactResponse();
}

// Contacts use the mean of both sides' friction and bounciness.
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Friction 0.6 against 0.2 gives 0.4, where Bullet's own rule, the product, would give 0.12.
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar meanBounciness(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

int depthOf(const Node& n) {
  int d = 0;
  for (const Node* p = n.parent(); p; p = p->parent())
    ++d;
  return d;
}

// The pose of the node's origin. Callers placing a body multiply in the centre-of-mass offset
// themselves, because Bullet puts a body's origin at its centre of mass.
btTransform nodePose(const Node& n) {
  return toBt(n.position(), n.rotation());
}

}  // namespace

// Layers must agree both ways: each side's group has to be in the other's mask. Pairs that pass
// are then judged by who owns them.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  // Without a tag there is no component behind the object, so the ownership rules below cannot be
  // applied and the layer test alone decides.
  if (oa->getUserIndex() == kTagNone || ob->getUserIndex() == kTagNone) return true;
  if (immovable(oa) && immovable(ob)) return false;
  RigidBody* ra = ownerOfObject(oa);
  RigidBody* rb = ownerOfObject(ob);
  // With no body on either side, such as a trigger standing over static scenery, the pair is
  // dropped.
  if (!ra && !rb) return false;
  // Equal owners mean two parts of one body, for instance a trigger riding on it, which must not
  // react to its own solid shapes.
  return ra != rb;
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      bt_(std::make_unique<BulletParts>()),
      contacts_(std::make_unique<ContactTracker>(*this)) {
  order = -100;  // physics runs before the other systems of a step
  // Both callbacks are globals of Bullet, shared by every world in the process; each PhysicsWorld
  // sets the same pair, so building another one changes nothing for the first.
  gCalculateCombinedFrictionCallback = &meanFriction;
  gCalculateCombinedRestitutionCallback = &meanBounciness;
  setGravity(Physics::gravity());
  softInfo().m_broadphase = &bt_->broadphase;
  softInfo().m_dispatcher = &bt_->dispatcher;
  softInfo().m_sparsesdf.Initialize();
}

// Walks copies of the lists, because removeCollider and removeBody erase from the originals.
// Joints go first, while the bodies they connect still exist in Bullet.
PhysicsWorld::~PhysicsWorld() {
  // Components normally leave on disable; free whatever still points here.
  for (Joint* j : std::vector<Joint*>(joints_))
    j->detach(*this);
  for (Collider* c : std::vector<Collider*>(colliders_))
    removeCollider(*c);
  for (RigidBody* b : std::vector<RigidBody*>(bodies_))
    removeBody(*b);
}

btSoftRigidDynamicsWorld& PhysicsWorld::bullet() {
  return *bt_->world;
}
btSoftBodyWorldInfo& PhysicsWorld::softInfo() {
  return bt_->world->getWorldInfo();
}

// Gravity is held in the world, in the soft-body info and in each body. Bullet passes a new world
// gravity just to bodies that are awake, so the loop hands it to the sleeping ones too.
void PhysicsWorld::setGravity(const Vec3& g) {
  bt_->world->setGravity(toBt(g));
  softInfo().m_gravity = toBt(g);
  for (RigidBody* b : bodies_)
    b->applyGravity();
}

// --- collision filters ----------------------------------------------------------------------

// A body meets what any of its shapes meets; PairFilter and the contact tracker sort out the
// shapes of a body whose layers differ.
void PhysicsWorld::enterWorld(RigidBody& b) {
  // Shapes on layers 2 and 5 give group 4 + 32 = 36 and the union of matrix rows 2 and 5 as mask.
  // A body without shapes gets 0 for both and meets nothing.
  const LayerMatrix& m = Physics::layerCollisions();
  uint32_t group = 0, mask = 0;
  for (const Collider* c : b.children_) {
    group |= 1u << c->builtLayer_;
    mask |= m.row(c->builtLayer_);
  }
  bt_->world->addRigidBody(b.body_.get(), int(group), int(mask));
}

void PhysicsWorld::enterWorld(Collider& c, btCollisionObject& object) {
  bt_->world->addCollisionObject(&object, int(1u << c.builtLayer_),
                                 int(Physics::layerCollisions().row(c.builtLayer_)));
}

// The matrix changed: every object takes its new group and mask.
void PhysicsWorld::refreshFilters() {
  // Bullet copies group and mask when an object enters, so each one has to leave and enter again
  // for the new matrix to count.
  filtersVersion_ = Physics::layerCollisionsVersion();
  for (Collider* c : colliders_)
    if (c->object_) {
      bt_->world->removeCollisionObject(c->object_.get());
      enterWorld(*c, *c->object_);
    }
  for (RigidBody* b : bodies_)
    readdBody(*b);
}

// --- membership ---------------------------------------------------------------------------

void PhysicsWorld::addBody(RigidBody& b) {
  if (b.inWorld_) return;
  ++edits_;
  // Outdates the owner cached in every collider, since this body may now be the nearest one above
  // some of them.
  ++bodyEdits_;
  b.world_ = this;
  // bullet() creates the Bullet body on first use. It has to precede the apply calls, which do
  // nothing without one, and world_ has to be set before applyGravity reads the world's gravity.
  btRigidBody& body = b.bullet();
  b.builtKinematic_ = b.isKinematic_;
  b.applyMass();
  b.applyDamping();
  b.applyFactors();
  b.applySleep();
  b.applyCcd();
  b.applyGravity();
  b.syncedVersion_ = ~0u;
  // A node at (0, 2, 0), unturned, with its centre of mass at (0, 0.5, 0), puts the Bullet body at
  // (0, 2.5, 0).
  btTransform t =
      nodePose(b.node()) * btTransform(btQuaternion::getIdentity(), toBt(b.centerOfMass_));
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  b.motion_->pose = t;
  // Colliders join at the next sync. Until then the body has an empty shape; shapeDirty_ makes
  // that sync build the compound and enter the body again with its real group and mask.
  enterWorld(b);
  b.inWorld_ = true;
  b.shapeDirty_ = true;
  bodies_.push_back(&b);
  bodyByNode_[&b.node()] = &b;
  bodiesDirty_ = true;
  jointsDirty_ = true;
}

// The body's colliders stay in colliders_ without an owner, so the next sync attaches them to the
// next body up the tree or, failing that, makes solids static scenery.
void PhysicsWorld::removeBody(RigidBody& b) {
  if (!b.inWorld_) return;
  ++edits_;
  ++bodyEdits_;
  // Taken out first and with inWorld_ cleared, so that dropShape below swaps the shape without
  // putting the body back.
  bt_->world->removeRigidBody(b.body_.get());
  b.inWorld_ = false;
  // The compound's children leave together: one empty shape for the body, not one per child.
  if (!b.children_.empty()) {
    // Disowning comes first: detachCollider then finds no owner and leaves children_ alone while
    // this loop is walking it.
    for (Collider* c : b.children_) {
      disown(*c);
      detachCollider(*c);
    }
    b.children_.clear();
    dropShape(b);
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
  // A second body on the same node may have taken over the entry, which then has to stay.
  auto it = bodyByNode_.find(&b.node());
  if (it != bodyByNode_.end() && it->second == &b) bodyByNode_.erase(it);
  // Triggers riding on this body change owner at the next sync. The counts spare a search of
  // every collider and joint when (as for most bodies) none is left.
  if (b.ownedColliders_ > 0)
    for (Collider* c : colliders_)
      if (c->owner_ == &b) detachCollider(*c);
  if (b.body_->getNumConstraintRefs() > 0)
    for (Joint* j : joints_)
      if (j->uses(b.body_.get())) j->detach(*this);
  jointsDirty_ = true;
}

// Bullet sorts a body by its flags and copies its filter on entry, so changes to these count after
// a fresh entry. bodyEdits_ is left alone because no collider changes owner.
void PhysicsWorld::readdBody(RigidBody& b) {
  if (!b.inWorld_) return;
  ++edits_;
  btRigidBody& body = *b.body_;
  bt_->world->removeRigidBody(&body);
  enterWorld(b);
}

// Creates no Bullet object. Clearing the shape makes the next syncCollider build and attach it,
// and the out-of-range edit count forces a fresh owner search.
void PhysicsWorld::addCollider(Collider& c) {
  if (c.world_ == this) return;
  ++edits_;
  c.world_ = this;
  c.foundAtBodyEdits_ = ~0ull;
  c.shape_.reset();
  colliders_.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.world_ != this) return;
  ++edits_;
  // Detached before the shape is freed, because the Bullet object or the body's compound still
  // points to that shape.
  detachCollider(c);
  c.shape_.reset();
  c.world_ = nullptr;
  c.hasPrevPose_ = false;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  contacts_->forget(&c);
}

void PhysicsWorld::addJoint(Joint& j) {
  ++edits_;
  if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
  jointsDirty_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
  ++edits_;
  j.detach(*this);
  joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
}

void PhysicsWorld::addListener(StepListener* l) {
  listeners_.push_back(l);
}
void PhysicsWorld::removeListener(StepListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void PhysicsWorld::addSoftBody(btSoftBody* body) {
  // With group 0 and mask 0 the layer test in PairFilter fails against everything, so these bodies
  // form no broadphase pairs under it.
  bt_->world->addSoftBody(body, 0, 0);
}
void PhysicsWorld::removeSoftBody(btSoftBody* body) {
  bt_->world->removeSoftBody(body);
}

// Each member still leaves Bullet on its own disable (or in its destructor), but with every
// body, collider and joint going, none of them needs the others searched: leaving the world one
// by one would scan all colliders and joints for each body.
void PhysicsWorld::onSceneClear() {
  sceneClearing_ = true;
  // Just the lists are emptied. Members keep world_ and inWorld_, so a later removeBody or
  // removeCollider still takes their own objects out of Bullet, with nothing left to search.
  bodies_.clear();
  colliders_.clear();
  joints_.clear();
  bodyByNode_.clear();
}

void PhysicsWorld::onComponentFreed(Component* c) {
  // Members have left on their disable hooks; destructors catch any other.
  if (sceneClearing_) return;
  if (auto* col = dynamic_cast<Collider*>(c))
    removeCollider(*col);
  else if (auto* b = dynamic_cast<RigidBody*>(c))
    removeBody(*b);
  else if (auto* j = dynamic_cast<Joint*>(c))
    removeJoint(*j);
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == kTagCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kTagBody) return nullptr;
  auto* b = static_cast<RigidBody*>(o->getUserPointer());
  // A lone shape may be given to Bullet without its compound, and then the child index says
  // nothing: the single child is the answer. With several children, an index out of range names no
  // collider.
  if (childIndex < 0 || size_t(childIndex) >= b->children_.size()) {
    return b->children_.size() == 1 ? b->children_[0] : nullptr;
  }
  return b->children_[size_t(childIndex)];
}

RigidBody* PhysicsWorld::bodyOf(const btCollisionObject* o) const {
  return ownerOfObject(o);
}

// --- colliders ------------------------------------------------------------------------------

RigidBody* PhysicsWorld::ownerFor(const Collider& c) const {
  // Starts at the collider's own node, so a body there wins over one on any ancestor.
  for (const Node* n = &c.node(); n; n = n->parent()) {
    auto it = bodyByNode_.find(n);
    if (it != bodyByNode_.end()) return it->second;
  }
  return nullptr;
}

// Repeats the walk up the parents just when some node has been reparented or a body has come or
// gone since the last search, the two changes that can alter the result. A null owner is cached as
// well.
RigidBody* PhysicsWorld::cachedOwnerFor(Collider& c) const {
  const uint64_t parents = Node::parentEditCount();
  if (c.foundAtParentEdits_ != parents || c.foundAtBodyEdits_ != bodyEdits_) {
    c.foundOwner_ = ownerFor(c);
    c.foundAtParentEdits_ = parents;
    c.foundAtBodyEdits_ = bodyEdits_;
  }
  return c.foundOwner_;
}

// Takes the collider out of Bullet in whichever form it was attached but keeps shape_, so
// attaching it again needs no rebuild.
void PhysicsWorld::detachCollider(Collider& c) {
  if (c.object_) {
    bt_->world->removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  if (c.owner_) {
    auto& kids = c.owner_->children_;
    auto it = std::find(kids.begin(), kids.end(), &c);
    // A trigger can have an owner without being among its children, and then the body's shape is
    // left as it is.
    if (it != kids.end()) {
      kids.erase(it);
      dropShape(*c.owner_);
    }
  }
  disown(c);
  c.childIndex_ = -1;
}

// Pointer and count change together: removeBody trusts the count to tell whether any collider,
// triggers included, still names the body.
void PhysicsWorld::disown(Collider& c) {
  if (c.owner_) --c.owner_->ownedColliders_;
  c.owner_ = nullptr;
}

// The body's shape refers to its colliders' shapes: swap in an empty one before one goes.
void PhysicsWorld::dropShape(RigidBody& b) {
  // The body leaves around the swap so that no broadphase box or contact of the old shape stays
  // behind. Raising edits_ means a shape dropped during a sync makes the next query sync once
  // more.
  b.shapeDirty_ = true;
  ++edits_;
  if (!b.body_) return;
  if (b.inWorld_) bt_->world->removeRigidBody(b.body_.get());
  b.compound_ = std::make_unique<btCompoundShape>(true, 0);
  b.body_->setCollisionShape(b.compound_.get());
  if (b.inWorld_) {
    enterWorld(b);
  }
}

// Gives the collider one of three forms: a ghost object for a trigger, a child of the owner's
// compound for a solid under a body, a static object for any other solid. A trigger records its
// owner too, which PairFilter uses to tell a body's own parts.
void PhysicsWorld::attachCollider(Collider& c) {
  RigidBody* owner = ownerFor(c);
  disown(c);
  c.owner_ = owner;
  if (owner) ++owner->ownedColliders_;
  c.builtTrigger_ = c.isTrigger_;
  c.builtLayer_ = c.layer();
  c.builtVersion_ = ~0u;
  // With no shape there is nothing to enter; the owner is recorded and syncCollider tries to build
  // the shape again next time.
  if (!c.shape_) return;
  if (c.isTrigger_) {
    auto ghost = std::make_unique<btGhostObject>();
    ghost->setCollisionShape(c.shape_.get());
    ghost->setCollisionFlags(ghost->getCollisionFlags() |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet skips a pair when both sides are asleep. A ghost that stays awake keeps its overlaps
    // with resting bodies up to date.
    ghost->setActivationState(DISABLE_DEACTIVATION);
    ghost->setUserIndex(kTagCollider);
    ghost->setUserPointer(&c);
    ghost->setWorldTransform(toBt(c.shapePosition(), c.shapeRotation()));
    enterWorld(c, *ghost);
    c.object_ = std::move(ghost);
    c.hasPrevPose_ = false;
  } else if (owner) {
    owner->children_.push_back(&c);
    owner->shapeDirty_ = true;
  } else {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape_.get());
    obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    obj->setUserIndex(kTagCollider);
    obj->setUserPointer(&c);
    obj->setFriction(c.friction_);
    obj->setRestitution(c.bounciness_);
    obj->setWorldTransform(toBt(c.shapePosition(), c.shapeRotation()));
    enterWorld(c, *obj);
    c.object_ = std::move(obj);
  }
}

void PhysicsWorld::placeObject(Collider& c) {
  uint32_t v = c.node().transformVersion();
  if (!c.object_ || v == c.builtVersion_) return;
  c.builtVersion_ = v;
  c.object_->setWorldTransform(toBt(c.shapePosition(), c.shapeRotation()));
  // The broadphase box is moved at once, so that a query made between steps finds the object in
  // its new place.
  bt_->world->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::syncCollider(Collider& c) {
  ShapeKey key = c.shapeKey();
  RigidBody* owner = cachedOwnerFor(c);
  bool rebuild = !c.shape_ || key != c.builtKey_;
  // Having neither object nor owner means the collider was not attached yet or its body has left.
  if (rebuild || c.isTrigger_ != c.builtTrigger_ || owner != c.owner_ ||
      (!c.object_ && !c.owner_)) {
    // The order matters: buildShape replaces the shape that Bullet may still refer to, so the
    // collider is detached before and attached after.
    detachCollider(c);
    if (rebuild) {
      c.shape_ = c.buildShape();
      c.builtKey_ = key;
    }
    attachCollider(c);
  }
  if (c.layer() != c.builtLayer_) moveToLayer(c);
  if (c.object_) {
    placeObject(c);
    return;
  }
  // A shape on the body's own node moves with the body, so its place in the compound cannot
  // change.
  if (!c.owner_ || &c.node() == &c.owner_->node()) return;
  // A shape on a child node: its place in the compound follows the node.
  uint32_t v = c.node().transformVersion();
  if (v == c.builtVersion_) return;
  c.builtVersion_ = v;
  const Node& bn = c.owner_->node();
  // The shape's pose seen from the body: with an unturned body at (1, 0, 0) and the shape at (1,
  // 2, 0) this is (0, 2, 0), and it stays so while both travel together.
  Quat inv = glm::inverse(bn.rotation());
  Vec3 rp = inv * (c.shapePosition() - bn.position());
  Quat rr = glm::normalize(inv * c.shapeRotation());
  // A moving body changes the child node's version too, so the relative pose decides, with room
  // for rounding: a turn of roughly 0.05 degrees passes unnoticed. The absolute value is there
  // because q and −q are the same rotation.
  if (glm::length(rp - c.relPosition_) > 1e-5f ||
      1.0f - std::abs(glm::dot(rr, c.relRotation_)) > 1e-7f)
    c.owner_->shapeDirty_ = true;
}

// A node moved to another layer: its collider takes that layer's group and mask.
void PhysicsWorld::moveToLayer(Collider& c) {
  c.builtLayer_ = c.layer();
  if (c.object_) {
    bt_->world->removeCollisionObject(c.object_.get());
    enterWorld(c, *c.object_);
  } else if (c.owner_) {
    // A body's group and mask combine those of its children, so they are worked out again when
    // rebuildCompound enters it.
    c.owner_->shapeDirty_ = true;
  }
}

// Rebuilds the body's shape from its children in two passes: the first finds their relative poses
// and the centre of mass, the second places them around that centre.
void PhysicsWorld::rebuildCompound(RigidBody& b) {
  b.shapeDirty_ = false;
  const Node& bn = b.node();
  Quat inv = glm::inverse(bn.rotation());
  float totalVolume = 0;
  Vec3 centroid{0};
  for (Collider* c : b.children_) {
    c->relPosition_ = inv * (c->shapePosition() - bn.position());
    c->relRotation_ = glm::normalize(inv * c->shapeRotation());
    c->builtVersion_ = c->node().transformVersion();
    // The floor keeps the total above zero when shapes have no volume; such shapes then weigh the
    // same.
    float v = std::max(c->volume(), 1e-9f);
    centroid += c->relPosition_ * v;
    totalVolume += v;
  }
  // Volumes 1 at x = 0 and 3 at x = 2 put the centre at 6 / 4 = 1.5. A centre set by hand is kept.
  if (!b.centerOfMassSet_) b.centerOfMass_ = totalVolume > 0 ? centroid / totalVolume : Vec3(0);

  btRigidBody& body = *b.body_;
  if (b.inWorld_) bt_->world->removeRigidBody(&body);
  auto compound = std::make_unique<btCompoundShape>(true, int(b.children_.size()));
  float smallest = 1e9f;
  for (size_t i = 0; i < b.children_.size(); ++i) {
    Collider* c = b.children_[i];
    // Bullet reports hits by compound child index, and colliderOf looks that index up in
    // children_, so the two must keep the same order.
    c->childIndex_ = int(i);
    compound->addChildShape(toBt(c->relPosition_ - b.centerOfMass_, c->relRotation_),
                            c->shape_.get());
    btVector3 lo, hi;
    c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    smallest = std::min(smallest, std::min(half.x(), std::min(half.y(), half.z())));
  }
  b.smallestExtent_ = b.children_.empty() ? 0.5f : smallest;
  b.compound_ = std::move(compound);
  // A lone shape at the body's centre is used as it is: Bullet's continuous collision only
  // works on convex body shapes, and it is cheaper too.
  bool lone = b.children_.size() == 1 &&
              glm::length(b.children_[0]->relPosition_ - b.centerOfMass_) < 1e-6f &&
              1.0f - std::abs(b.children_[0]->relRotation_.w) < 1e-7f;
  // The compound is kept even for a lone shape, since applyMass takes the inertia from it.
  if (lone)
    body.setCollisionShape(b.children_[0]->shape_.get());
  else
    body.setCollisionShape(b.compound_.get());
  // Bullet holds one friction and one bounciness per body, so the first child's values stand for
  // the whole compound.
  if (!b.children_.empty()) {
    body.setFriction(b.children_[0]->friction_);
    body.setRestitution(b.children_[0]->bounciness_);
  }
  // These follow the new compound and smallestExtent_, from which they derive inertia and sweep
  // radius.
  b.applyMass();
  b.applyCcd();
  // The centre of mass may have shifted under an unmoved node, so the Bullet pose is set again.
  // Recording the version keeps syncBodyPose from treating this as a teleport and waking the body.
  btTransform t = nodePose(bn) * btTransform(btQuaternion::getIdentity(), toBt(b.centerOfMass_));
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  b.motion_->pose = t;
  b.syncedVersion_ = bn.transformVersion();
  if (b.inWorld_) {
    enterWorld(b);
  }
  // Bullet measures constraint frames from the centre of mass, which may just have moved.
  jointsDirty_ = true;
}

// --- stepping -------------------------------------------------------------------------------

void PhysicsWorld::syncBodyPose(RigidBody& b) {
  Node& n = b.node();
  // Move requests are written to the node first, and the version check below then picks them up
  // like any other node move.
  if (b.hasMove_ || b.hasMoveRotation_) {
    if (b.hasMove_) n.setPosition(b.movePosition_);
    if (b.hasMoveRotation_) n.setRotation(b.moveRotation_);
    b.hasMove_ = b.hasMoveRotation_ = false;
  }
  uint32_t v = n.transformVersion();
  // An unchanged version means the node still has the pose last exchanged with Bullet, which must
  // not be overwritten.
  if (v == b.syncedVersion_) return;
  b.syncedVersion_ = v;
  btRigidBody& body = *b.body_;
  btTransform t = nodePose(n) * btTransform(btQuaternion::getIdentity(), toBt(b.centerOfMass_));
  b.motion_->pose = t;
  body.setWorldTransform(t);
  // For a kinematic body the old interpolation pose stays, and Bullet derives its speed from the
  // difference: 0.1 units in a 0.02 s step push at 5 units per second. A dynamic body is
  // teleported without gaining speed, and woken so that it reacts to its new surroundings.
  if (!b.isKinematic_) {
    body.setInterpolationWorldTransform(t);
    body.activate(true);
  }
  bt_->world->updateSingleAabb(&body);
}

void PhysicsWorld::resolveOwners() {
  if (bodiesDirty_) {
    for (RigidBody* b : bodies_)
      b->depth_ = depthOf(b->node());
    // Parents come before their descendants, so writeBackPoses does not move a parent after its
    // child and drag the child off the pose just written.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](RigidBody* a, RigidBody* b) { return a->depth_ < b->depth_; });
    bodiesDirty_ = false;
  }
  shapeless_ = 0;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    syncCollider(*colliders_[i]);
    if (!colliders_[i]->shape_) ++shapeless_;
  }
}

void PhysicsWorld::syncForQuery() {
  bool unchanged = Node::editCount() == syncedNodeEdits_ && edits_ == syncedEdits_ &&
                   filtersVersion_ == Physics::layerCollisionsVersion() && shapeless_ == 0 &&
                   !bodiesDirty_ && !jointsDirty_;
  if (!unchanged) syncTransforms();
}

void PhysicsWorld::syncTransforms() {
  // Taken before the work: poses the sync itself applies (move requests) are seen again by
  // the next one.
  syncedNodeEdits_ = Node::editCount();
  syncedEdits_ = edits_;
  if (filtersVersion_ != Physics::layerCollisionsVersion()) refreshFilters();
  resolveOwners();
  // Runs after resolveOwners, which marks the bodies whose children or relative poses have
  // changed.
  for (RigidBody* b : bodies_)
    if (b->shapeDirty_) rebuildCompound(*b);
  for (RigidBody* b : bodies_)
    syncBodyPose(*b);
  if (jointsDirty_) {
    // Cleared before the loop, so that a mark set while the joints sync survives until the next
    // sync.
    jointsDirty_ = false;
    for (size_t i = 0; i < joints_.size(); ++i)
      joints_[i]->sync(*this);
  }
}

void PhysicsWorld::writeBackPoses() {
  for (RigidBody* b : bodies_) {
    if (b->isKinematic_) continue;
    btRigidBody& body = *b->body_;
    // Sleeping bodies stay put unless a moving parent dragged their node along.
    if (!body.isActive() && b->node().transformVersion() == b->syncedVersion_) continue;
    const btTransform& t = body.getWorldTransform();
    // Undoes the centre-of-mass offset: a Bullet origin of (0, 2.5, 0) with offset (0, 0.5, 0) and
    // no turn gives the node (0, 2, 0).
    btVector3 origin = t.getOrigin() - t.getBasis() * toBt(b->centerOfMass_);
    b->node().setPositionAndRotation(toVec(origin), toQuat(t.getRotation()));
  }
  // A separate pass, because writing a parent's pose also moves the nodes below it. The recorded
  // versions tell the next syncBodyPose that these poses are already known to Bullet.
  for (RigidBody* b : bodies_)
    b->syncedVersion_ = b->node().transformVersion();
}

void PhysicsWorld::clearForces() {
  bt_->world->clearForces();
}

void PhysicsWorld::fixedStep(float dt) {
  if (dt < kTinyStep) {
    clearForces();
    return;
  }
  syncTransforms();
  for (StepListener* l : listeners_)
    l->beforeStep(dt);
  // Read after the listeners, so their changes to velocity are included, and before Bullet
  // resolves contacts and alters the speeds.
  for (RigidBody* b : bodies_) {
    b->preStepVelocity_ = toVec(b->body_->getLinearVelocity());
    b->preStepAngular_ = toVec(b->body_->getAngularVelocity());
  }
  // Zero substeps makes Bullet advance once by exactly dt, without its own time accumulator; the
  // caller already supplies fixed steps.
  bt_->world->stepSimulation(dt, 0);
  writeBackPoses();
  for (StepListener* l : listeners_)
    l->afterStep(dt);
  ProfileScope phase(FramePhase::Contacts);
  // Comes after the write-back, so the nodes already have their new poses when contacts are
  // handled.
  contacts_->afterStep();
}

void PhysicsWorld::endFrame() {
  // With time standing still no step runs; forces added meanwhile must not pile up.
  if (time().fixedDeltaTime < kTinyStep) clearForces();
}

}  // namespace arc
