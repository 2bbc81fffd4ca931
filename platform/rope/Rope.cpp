/*
 * Turns a blueprint into a Bullet soft body and keeps that body in the physics world while a
 * solver simulates it. setBlueprint() only builds the body; beforeStep() later adds it to the
 * world, applies the pins again if they changed and lets RopeEnds enter the step, and afterStep()
 * takes the ends out. Rigid pins go through RopeEnds, soft ones become Bullet anchors. The world
 * holds a bare pointer to the body, so the body must leave the world before it is freed.
 */
#include "platform/rope/Rope.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/RigidBody.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeEnds.h"
#include "platform/rope/RopeSolver.h"

namespace arc {

Rope::Rope() : ends_(std::make_unique<RopeEnds>()) {}

Rope::~Rope() {
  release();
}

void Rope::reflect(Reflector& r) {
  r.field("maxBending", maxBending);
  r.field("bendCompliance", bendCompliance);
}

void Rope::onEnable() {
  if (Scene* s = scene()) {
    world_ = &s->system<PhysicsWorld>();
    world_->addListener(this);
  }
}

// The body is kept, so a rope enabled again goes on from its last shape when beforeStep() adds it
// back.
void Rope::onDisable() {
  ends_->leaveStep();
  if (world_) {
    if (inWorld_) world_->removeSoftBody(body_.get());
    inWorld_ = false;
    world_->removeListener(this);
  }
}

void Rope::onDestroy() {
  release();
}

// Runs from both onDestroy() and the destructor; the second run finds no world and no body.
void Rope::release() {
  if (world_) world_->removeListener(this);
  dropBody();
  world_ = nullptr;
}

void Rope::dropBody() {
  // The ends go first, since they point into the soft body that is freed below.
  ends_->clear();
  if (world_ && inWorld_) world_->removeSoftBody(body_.get());
  inWorld_ = false;
  body_.reset();
}

// Prefers the solver on this node or above it, then falls back to the first in the scene.
RopeSolver* Rope::solver() const {
  if (auto* s = const_cast<Node&>(node()).getComponentInParent<RopeSolver>()) return s;
  return scene() ? scene()->findFirst<RopeSolver>() : nullptr;
}

void Rope::setBlueprint(std::shared_ptr<RopeBlueprint> blueprint) {
  blueprint_ = std::move(blueprint);
  pinBatches_ = blueprint_ ? blueprint_->pinBatches : std::vector<RopePinBatch>{};
  // The old rope goes even when the new blueprint is null or cannot be generated.
  dropBody();
  if (!blueprint_) return;
  // A blueprint already generated is used as it is; later edits to its path need their own
  // generate() call.
  if (!blueprint_->generated() && !blueprint_->generate()) {
    log::error("Rope on '", node().name, "': blueprint field 'path' needs two control points");
    return;
  }
  build();
}

void Rope::build() {
  if (!world_) onEnable();
  if (!world_) return;
  const auto& local = blueprint_->particles();
  std::vector<btVector3> x(local.size());
  masses_.resize(local.size());
  for (size_t i = 0; i < local.size(); ++i) {
    x[i] = toBt(node().transformPoint(local[i]));
    // Bullet treats zero mass as immovable, so the floor keeps a massless particle from hanging in
    // place.
    masses_[i] = std::max(blueprint_->masses()[i], 1e-3f);
  }
  std::vector<btScalar> m(masses_.begin(), masses_.end());
  body_ = std::make_unique<btSoftBody>(&world_->softInfo(), int(x.size()), x.data(), m.data());
  btSoftBody& sb = *body_;
  btSoftBody::Material* stretch = sb.appendMaterial();
  stretch->m_kLST = 1;
  // Stretch links first and in order: RopeEnds measures the rope along them.
  for (int i = 0; i + 1 < int(x.size()); ++i)
    sb.appendLink(i, i + 1, stretch);
  // Bending resistance: links that skip a particle, as stiff as the settings allow.
  float bendStiffness = (1 - clamp01(maxBending)) / (1 + std::max(bendCompliance, 0.0f));
  // With maxBending 0.5 and bendCompliance 1 this is 0.5 / 2 = 0.25. At maxBending 1 it is zero
  // and no bending links are made.
  if (bendStiffness > 0) {
    btSoftBody::Material* bend = sb.appendMaterial();
    bend->m_kLST = bendStiffness;
    for (int i = 0; i + 2 < int(x.size()); ++i)
      sb.appendLink(i, i + 2, bend);
  }
  // Replaced by the solver's own count when the rope enters the world.
  sb.m_cfg.piterations = 6;
  sb.m_cfg.kAHR = 1;
  sb.m_cfg.kDP = 0.005f;
  sb.m_cfg.collisions = 0;  // ropes carry loads; they do not bump into things
  sb.setUserIndex(0);
  // A new body carries no anchors or held particles, so the pins must be applied even if the
  // batches are unchanged.
  pinsDirty_ = true;
}

int Rope::activeParticleCount() const {
  return body_ ? body_->m_nodes.size() : (blueprint_ ? blueprint_->activeParticleCount() : 0);
}

std::vector<Vec3> Rope::particlePositions() const {
  std::vector<Vec3> out;
  particlePositions(out);
  return out;
}

void Rope::particlePositions(std::vector<Vec3>& out) const {
  out.clear();
  if (!body_) return;
  out.reserve(size_t(body_->m_nodes.size()));
  for (int i = 0; i < body_->m_nodes.size(); ++i)
    out.push_back(toVec(body_->m_nodes[i].m_x));
}

// Rebuilds all pins from nothing: masses are restored first, because hold() sets the mass of a
// held particle to zero.
void Rope::applyPins() {
  btSoftBody& sb = *body_;
  sb.m_anchors.clear();
  ends_->clear();
  pinnedBodies_.clear();
  int count = sb.m_nodes.size();
  for (int i = 0; i < count; ++i)
    sb.setMass(i, masses_[size_t(i)]);  // a particle freed by its pin falls again
  for (const RopePinBatch& batch : pinBatches_) {
    // activeCount may be larger than the list, so the smaller of the two rules.
    int n = std::min(batch.activeCount, int(batch.pins.size()));
    for (int i = 0; i < n; ++i) {
      const RopePin& pin = batch.pins[size_t(i)];
      if (pin.particle < 0 || pin.particle >= count || !pin.target) continue;
      RigidBody* rb = pin.target->body();
      if (!rb || !rb->inWorld()) {
        ends_->hold(sb, pin.particle, nullptr, {});  // held still where it is
        continue;
      }
      btRigidBody& body = rb->bullet();
      body.setActivationState(DISABLE_DEACTIVATION);  // anchored bodies never sleep
      // Bullet places points relative to the centre of mass: an offset of (0, 1, 0) with the
      // centre at (0, 0.25, 0) becomes (0, 0.75, 0).
      btVector3 local = toBt(pin.offset - rb->centerOfMass());
      pinnedBodies_.emplace_back(rb);
      // Zero compliance is a rigid hold. Above zero the anchor weakens: 1 gives an influence of
      // 0.5, and 3 gives 0.25.
      if (pin.positionCompliance <= 0) {
        ends_->hold(sb, pin.particle, &body, local);
        continue;
      }
      // A soft pin: the particle is drawn towards its point, giving way under tension.
      sb.appendAnchor(pin.particle, &body, local, true, 1.0f / (1.0f + pin.positionCompliance));
    }
  }
  // Comes after all batches, since neighbours along the rope may be pinned by different ones.
  ends_->tieSpans(sb);
  // Snapshot that pinsChanged() compares with, because callers can edit the batches directly.
  appliedPins_ = pinBatches_;
  pinsDirty_ = false;
}

bool Rope::pinsChanged() const {
  if (pinsDirty_ || appliedPins_.size() != pinBatches_.size()) return true;
  for (size_t b = 0; b < pinBatches_.size(); ++b) {
    const auto& x = pinBatches_[b];
    const auto& y = appliedPins_[b];
    if (x.activeCount != y.activeCount || x.pins.size() != y.pins.size()) return true;
    for (size_t i = 0; i < x.pins.size(); ++i)
      if (x.pins[i].particle != y.pins[i].particle ||
          x.pins[i].target.get() != y.pins[i].target.get() ||
          x.pins[i].positionCompliance != y.pins[i].positionCompliance)
        return true;
  }
  // A pinned body that went away (or left the world) frees its particle.
  for (const Ref<RigidBody>& rb : pinnedBodies_)
    if (!rb || !rb->inWorld()) return true;
  return false;
}

void Rope::beforeStep(float) {
  if (!body_) return;
  RopeSolver* s = solver();
  bool run = s && s->simulating() && isActiveAndEnabled();
  if (run && !inWorld_) {
    // Read only on entering the world, so a changed count takes effect the next time the rope is
    // added.
    if (s) body_->m_cfg.piterations = std::clamp(s->positionIterations, 1, 32);
    world_->addSoftBody(body_.get());
    inWorld_ = true;
  } else if (!run && inWorld_) {
    world_->removeSoftBody(body_.get());
    inWorld_ = false;
  }
  if (!inWorld_) return;
  // Must come before enterStep(): applying pins clears the ends and makes new tethers, which then
  // join the step.
  if (pinsChanged()) applyPins();
  ends_->enterStep(world_->bullet());
}

void Rope::afterStep(float) {
  ends_->leaveStep();
}

}  // namespace arc
