/*
 * Flies a node straight ahead until it touches something that can hold a rope, then ties a balloon
 * there. While untied, update grows the node and drives its body forward. The first holdable
 * contact goes to tieOn, which finds the contact point, triggers the reaction of what was hit,
 * clones the balloon assembly and strings its rope between this node and the target. Touching a
 * balloon instead takes down that balloon's rope and this node. The attached flag separates the
 * two phases and ends both movement and contact handling.
 */
#include "game/ropes/Attacher.h"

#include "game/Layers.h"
#include "game/audio/Sfx.h"
#include "game/cutting/KillPart.h"
#include "game/enemies/AxeController.h"
#include "game/enemies/BuildController.h"
#include "game/enemies/DroneController.h"
#include "game/flow/SceneController.h"
#include "game/player/BalloonController.h"
#include "game/ropes/CreateRope.h"
#include "game/ropes/LimbLerpFollow.h"
#include "game/ropes/RopeHost.h"
#include "game/ropes/TrapMassFixer.h"
#include "game/ropes/destroyMe.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/rope/RopeSolver.h"

namespace arc {
namespace {

using namespace ropes;

constexpr float kGrowRate = 12;             // per second, toward full size
constexpr float kLaunchSpeedShare = 0.75f;  // of the launcher's speed along the flight line
constexpr float kProbeBack = 1;             // the contact ray starts this far behind the centre
// Together with kProbeBack the ray covers one unit behind the centre to one unit ahead of it.
constexpr float kProbeLength = 2;

bool holdable(int layer) {
  switch (layer) {
    case layers::kGround:
    case layers::kBodyPart:
    case layers::kProp:
    case layers::kBarrel:
    case layers::kDrone:
    case layers::kBuilding:
    case layers::kTrapPart:
    case layers::kAxe:
      return true;
    default:
      return false;
  }
}

// The updater on the named host wins; any other in the scene is only a fallback, and null is
// possible, so users of the result test it.
RopeFixedUpdater* findUpdater(const Scene& scene) {
  if (Node* host = scene.findByName(kRopeHostName))
    if (auto* u = host->getComponent<RopeFixedUpdater>()) return u;
  return scene.findFirst<RopeFixedUpdater>(true);
}

}  // namespace

void Attacher::reflect(Reflector& r) {
  r.field("speed", speed);
  r.field("balloon", balloon);
  r.field("attached", attached);
  r.field("partOfTrap", partOfTrap);
  r.field("rb", rb);
  r.field("updater", updater);
  r.field("speedK", speedK);
  r.field("vel", vel);
  r.field("targetScale", targetScale);
}

void Attacher::awake() {
  updater = findUpdater(*scene());
  rb = getComponent<RigidBody>();
  // A threshold of zero keeps the body from being put to sleep by the physics.
  if (rb) rb->setSleepThreshold(0);
  // A trap's node starts at full size; others grow toward it in update.
  if (partOfTrap) node().setLocalScale(targetScale);
}

void Attacher::start() {
  // Also keeps the division below away from zero. The launcher has to set vel before start runs,
  // since speedK is worked out just once: speed 20 with 8 along the line gives 26 / 20 = 1.3.
  if (speed <= 1) return;
  // Any motion of the launcher along the flight line, forward or backward, counts by its size.
  const float along = std::abs(glm::dot(vel, node().forward()));
  speedK = (speed + along * kLaunchSpeedShare) / speed;
}

void Attacher::update() {
  if (attached || !SceneController::levelActive) return;
  node().setLocalScale(lerp(node().localScale(), targetScale, arc::time().deltaTime * kGrowRate));
  // Written anew each frame, so gravity or a bump cannot bend the flight for long.
  if (rb) rb->setVelocity(node().forward() * speed * speedK);
}

void Attacher::onTriggerEnter(Collider& other) {
  if (attached) return;
  const int layer = other.layer();
  if (holdable(layer)) {
    // An axe still in an enemy's hand is not something to tie onto.
    if (layer == layers::kAxe && other.node().root()->compareTag("Enemy")) return;
    tieOn(other, layer);
  } else if (layer == layers::kBalloon) {
    popTiedBalloon(other);
  }
}

void Attacher::tieOn(Collider& touched, int layer) {
  const Vec3 forward = node().forward();
  // Estimates where the node was a frame ago, so the closest point falls on the side it came from
  // even if it has already sunk into the collider.
  const Vec3 lastFrame = node().position() - forward * speed * speedK * arc::time().deltaTime;
  Node* hit = &touched.node();
  Vec3 point = touched.closestPoint(lastFrame);
  RaycastHit probe;
  if (Physics::raycast(Ray{node().position() - forward * kProbeBack, forward}, probe, kProbeLength,
                       layers::bit(layer)) &&
      probe.node) {
    // The ray gives a point on the surface itself, but may meet another collider of the same
    // layer, so the node is replaced along with the point.
    hit = probe.node;
    point = probe.point;
  }
  Ref<Node> target = hit;  // the drone's death below may start its removal

  if (hit->layer() == layers::kDrone) {
    if (auto* drone = hit->root()->getComponent<DroneController>()) {
      drone->Die();
      drone->Killed();
    }
  }
  if (hit->layer() == layers::kAxe)
    if (auto* axe = hit->root()->getComponent<AxeController>()) axe->Caught();

  Node* assembly = cloneAssembly(point);
  // Without an assembly the node stays unattached and keeps flying, and a later contact can try
  // again.
  if (!assembly || !target) return;
  Node* balloonNode = assembly->find("Balloon");
  if (balloonNode) actOn(*target, *balloonNode);

  if (auto* rope = assembly->getComponentInChildren<CreateRope>(true)) {
    rope->attachSphere = &node();
    rope->AttachRope(target.get(), point);
  }
  // Set only once everything is tied, this stops update from moving the node; destroyMe is
  // switched off at the same moment, so a node that misses keeps its own.
  attached = true;
  if (auto* timer = getComponent<destroyMe>()) timer->setEnabled(false);
}

Node* Attacher::cloneAssembly(const Vec3& at) {
  if (!balloon) return nullptr;
  Node* parent = updater ? &updater->node() : nullptr;
  Node* assembly = scene()->instantiate(*balloon, at, kIdentity, parent);
  sfx::play(Sfx::BalloonTie);
  if (auto* b = assembly->getComponentInChildren<BalloonController>(true))
    b->partOfTrap = partOfTrap;
  // The updater may be disabled until now; the new rope needs it running.
  if (updater) updater->setEnabled(true);
  return assembly;
}

// Each reaction depends on both the layer and the component being present, so a plain prop or wall
// is left as it is. Trap parts and buildings can get two: the balloon is added to the part first,
// then the parent releases it.
void Attacher::actOn(Node& hit, Node& balloonNode) {
  const int layer = hit.layer();
  if (layer == layers::kBodyPart)
    if (auto* limb = hit.getComponent<LimbLerpFollow>()) limb->AddObject(&balloonNode);
  if (layer == layers::kTrapPart || layer == layers::kBuilding)
    if (auto* part = hit.getComponent<TrapMassFixer>()) part->AddObject(&balloonNode);
  if (layer == layers::kProp)
    if (auto* kill = hit.getComponent<KillPart>()) kill->activated = true;
  if ((layer == layers::kBuilding || layer == layers::kTrapPart) && hit.parent())
    if (auto* building = hit.parent()->getComponent<BuildController>()) building->Release(&hit);
}

void Attacher::popTiedBalloon(Collider& balloonCollider) {
  sfx::play(Sfx::BalloonPop);
  if (Node* assembly = balloonCollider.node().parent())
    if (auto* rope = assembly->getComponentInChildren<CreateRope>(true)) rope->DestroyMe();
  // Runs even when no rope was found, so the node is used up by any balloon it touches.
  scene()->destroy(&node());
}

}  // namespace arc
