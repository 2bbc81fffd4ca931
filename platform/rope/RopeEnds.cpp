#include "platform/rope/RopeEnds.h"

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftBody.h>

#include <algorithm>

namespace arc {
namespace {

bool dynamic(const btRigidBody* b) {
  return b && !b->isStaticOrKinematicObject();
}

// Rest length along the rope from particle 0 to each particle. The rope's first links are its
// stretch links, particle i to i + 1 in order (bending links come after them).
std::vector<btScalar> restArcLengths(const btSoftBody& rope) {
  const int n = rope.m_nodes.size();
  std::vector<btScalar> arc(size_t(std::max(n, 1)), 0);
  for (int i = 0; i + 1 < n && i < rope.m_links.size(); ++i)
    arc[size_t(i) + 1] = arc[size_t(i)] + rope.m_links[i].m_rl;
  return arc;
}

}  // namespace

RopeEnds::RopeEnds() = default;

RopeEnds::~RopeEnds() {
  leaveStep();
}

void RopeEnds::clear() {
  leaveStep();
  ends_.clear();
  tethers_.clear();
  rope_ = nullptr;
}

void RopeEnds::hold(btSoftBody& rope, int particle, btRigidBody* body,
                    const btVector3& pointInBody) {
  rope_ = &rope;
  btSoftBody::Node& node = rope.m_nodes[particle];
  End end{particle, body, body ? pointInBody : node.m_x};
  ends_.erase(std::remove_if(ends_.begin(), ends_.end(),
                             [&](const End& e) { return e.particle == particle; }),
              ends_.end());
  ends_.push_back(end);
  rope.setMass(particle, 0);
  node.m_x = node.m_q = worldPoint(end);
  node.m_v.setZero();
}

void RopeEnds::tieSpans(const btSoftBody& rope) {
  tethers_.clear();
  std::sort(ends_.begin(), ends_.end(),
            [](const End& a, const End& b) { return a.particle < b.particle; });
  const std::vector<btScalar> arc = restArcLengths(rope);
  for (size_t i = 0; i + 1 < ends_.size(); ++i) {
    const End& a = ends_[i];
    const End& b = ends_[i + 1];
    if (!dynamic(a.body) && !dynamic(b.body)) continue;  // nothing for the rope to move
    if (a.body == b.body) continue;                      // a loop on one body pulls nothing
    btRigidBody& bodyA = a.body ? *a.body : btTypedConstraint::getFixedBody();
    btRigidBody& bodyB = b.body ? *b.body : btTypedConstraint::getFixedBody();
    const btScalar length = arc[size_t(b.particle)] - arc[size_t(a.particle)];
    tethers_.push_back(std::make_unique<RopeTether>(bodyA, a.point, bodyB, b.point, length));
  }
}

btVector3 RopeEnds::worldPoint(const End& e) const {
  return e.body ? e.body->getCenterOfMassTransform() * e.point : e.point;
}

void RopeEnds::place(btSoftBody& rope) const {
  for (const End& e : ends_)
    rope.m_nodes[e.particle].m_x = worldPoint(e);
}

void RopeEnds::enterStep(btDynamicsWorld& world) {
  if (world_ || ends_.empty()) return;
  world_ = &world;
  for (auto& t : tethers_)
    world.addConstraint(t.get(), false);
  world.addAction(this);
}

void RopeEnds::leaveStep() {
  if (!world_) return;
  world_->removeAction(this);
  for (auto& t : tethers_)
    world_->removeConstraint(t.get());
  world_ = nullptr;
}

void RopeEnds::updateAction(btCollisionWorld*, btScalar) {
  // The bodies have moved for this step; the rope's links are solved next, around these ends.
  if (rope_) place(*rope_);
}

}  // namespace arc
