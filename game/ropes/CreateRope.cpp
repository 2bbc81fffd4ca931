/*
 * Ties a balloon to its load in steps that can span frames. AttachRope adds the rope components
 * and an empty blueprint, then starts AttachHook, which lays the path, joints the hook to the
 * load, waits for the blueprint to be generated, pins both ends and only then shows the rope.
 * attachObject links the two halves of the code: it is set at the end of that sequence, and the
 * teardown methods read it to decide what the balloon was holding. DestroyMe removes the assembly,
 * while DestroyAttached removes the load.
 */
#include "game/ropes/CreateRope.h"

#include "game/Layers.h"
#include "game/WholeObject.h"
#include "game/audio/Sfx.h"
#include "game/cutting/KillPart.h"
#include "game/player/BalloonController.h"
#include "game/ropes/LimbLerpFollow.h"
#include "game/ropes/RopeHost.h"
#include "game/ropes/TrapMassFixer.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/AnchorJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeBlueprint.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeRenderer.h"
#include "platform/rope/RopeSection.h"

namespace arc {
namespace {

using namespace ropes;

constexpr float kResolution = 0.5f;  // 0.2 m between particles
constexpr float kParticleMass = 0.1f;
constexpr float kRotationalMass = 1;
constexpr float kThickness = 0.5f;
constexpr int kRopePhase = 1;
// Pin compliances: the position is held rigidly; rope particles carry no rotation.
constexpr float kPinPositionCompliance = 0;
constexpr float kPinRotationCompliance = 10000;

// Both tangents lie on the same line, one backward and one forward, so two such points give a
// straight path.
RopeControlPoint controlPoint(const char* name, const Vec3& position, const Vec3& along) {
  RopeControlPoint p;
  p.name = name;
  p.position = position;
  p.inTangent = -along;
  p.outTangent = along;
  p.normal = kUp;
  p.mass = kParticleMass;
  p.rotationalMass = kRotationalMass;
  p.thickness = kThickness;
  p.phase = kRopePhase;
  p.color = Color{1, 1, 1, 1};
  return p;
}

// A node queued for destruction can still be reached through its Ref, so it has to be counted as
// gone here.
bool present(const Ref<Node>& n) {
  return n && !n->destroyPending();
}

}  // namespace

void CreateRope::reflect(Reflector& r) {
  r.field("character", character);
  r.field("material", material);
  r.field("section", section);
  r.field("rope", rope);
  r.field("ropeRenderer", ropeRenderer);
  r.field("attachObject", attachObject);
  r.field("attachSphere", attachSphere);
  r.field("particles", particles);
  r.op("DestroyMe", this, &CreateRope::DestroyMe);
  r.op("DestroyMeOnBarrel", this, &CreateRope::DestroyMeOnBarrel);
  r.op("DestroyAttached", this, &CreateRope::DestroyAttached);
}

void CreateRope::onDestroy() {
  blueprint.reset();
}

void CreateRope::AttachRope(Node* obj, Vec3 point) {
  if (!obj) return;
  rope = node().addComponent<Rope>();
  ropeRenderer = node().addComponent<RopeRenderer>();
  ropeRenderer->section = section;
  ropeRenderer->uvScale = Vec2(1, 5);
  ropeRenderer->normalizeV = false;
  ropeRenderer->uvAnchor = 1;
  ropeRenderer->meshRenderer()->color = material;

  blueprint = std::make_shared<RopeBlueprint>();
  blueprint->resolution = kResolution;
  rope->maxBending = 1;
  rope->bendCompliance = 1;
  startSequence(AttachHook(obj, point));
}

// Takes the load as a Ref, not a raw pointer, because the sequence can outlive the call that
// started it.
Sequence CreateRope::AttachHook(Ref<Node> obj, Vec3 point) {
  ropeRenderer->meshRenderer()->setEnabled(false);
  // The path is expressed in the rope node's own space, so the world contact point is converted
  // first.
  buildPath(node().inverseTransformPoint(point));
  if (obj) placeHook(*obj, point);

  std::shared_ptr<RopeBlueprint> bp = blueprint;  // kept alive by this local while we wait
  bp->generate();
  // onDestroy can reset the member during the wait, so the condition captures a pointer to the
  // object that bp holds.
  RopeBlueprint* waiting = bp.get();
  co_await waitUntil([waiting] { return waiting->generated(); });
  // The components may have been destroyed during the wait.
  if (!rope || !ropeRenderer) co_return;

  // Pinning needs the generated particle count, and the pins must be in the blueprint before the
  // rope receives it.
  pinEnds();
  rope->setBlueprint(blueprint);
  ropeRenderer->meshRenderer()->setEnabled(true);
  for (RopePinBatch& batch : rope->pinBatches())
    for (RopePin& pin : batch.pins) {
      pin.positionCompliance = kPinPositionCompliance;
      pin.rotationCompliance = kPinRotationCompliance;
    }
  // Set last: until then DestroyMeOnBarrel and DestroyAttached find no load and return.
  attachObject = obj;
}

void CreateRope::buildPath(const Vec3& localEnd) {
  // A tie point at the balloon itself still gets a direction: straight down.
  const float length = glm::length(localEnd);
  // For example, localEnd (0, -3, 4) has length 5 and gives (0, -0.6, 0.8). The threshold keeps a
  // near-zero length out of the division.
  const Vec3 along = length > 1e-5f ? localEnd / length : Vec3(0, -1, 0);
  blueprint->clearPath();
  blueprint->addControlPoint(controlPoint("Hook start", Vec3(0), along));
  blueprint->addControlPoint(controlPoint("Hook end", localEnd, along));
}

void CreateRope::placeHook(Node& obj, const Vec3& point) {
  if (!present(attachSphere)) return;
  Node& hook = *attachSphere;
  const int layer = obj.layer();
  // Scenery, buildings and traps hold the hook where it is; anything else carries it along.
  if (layer != layers::kGround && layer != layers::kBuilding && layer != layers::kTrapPart)
    hook.setParent(&obj, true);
  // Placed after any change of parent, so the hook ends at the world contact point in both cases.
  hook.setPosition(point);

  auto* joint = hook.addComponent<AnchorJoint>();
  joint->anchor = Vec3(0);
  joint->lockX = joint->lockY = joint->lockZ = true;
  // The body is searched for up the hierarchy, since the touched node may be a child of the one
  // that carries it.
  joint->setConnectedBody(obj.getComponentInParent<RigidBody>());
  if (auto* body = hook.getComponent<RigidBody>()) {
    // The hook was a projectile until now; its flight speed must not tug at the new joint.
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
    body->setCollisionDetection(CollisionDetection::Discrete);
  }
}

RopeCollider* CreateRope::hookCollider() {
  if (!present(attachSphere)) return nullptr;
  auto* collider = attachSphere->getComponent<RopeCollider>();
  if (!collider) {
    collider = attachSphere->addComponent<RopeCollider>();
    collider->phase = kRopePhase;
  }
  return collider;
}

// Pins particle 0 to the balloon and the last particle to the hook: with 11 active particles,
// indices 0 and 10. An end that is missing gets no pin, and activeCount follows the pins really
// added.
void CreateRope::pinEnds() {
  RopePinBatch& batch = blueprint->pinBatches.front();
  batch.pins.clear();
  if (character) batch.pins.push_back(RopePin{0, character, Vec3(0), kIdentity, 0, 0});
  if (RopeCollider* hook = hookCollider())
    batch.pins.push_back(
        RopePin{blueprint->activeParticleCount() - 1, hook, Vec3(0), kIdentity, 0, 0});
  batch.activeCount = int(batch.pins.size());
}

void CreateRope::DestroyMe() {
  Node* assembly = node().parent();
  if (assembly && assembly->destroyPending()) return;  // already taken down this frame
  Node* balloonNode = character ? &character->node() : nullptr;
  // The load drops this balloon from its list while the balloon node still exists to be compared.
  if (present(attachObject) && balloonNode) {
    if (attachObject->layer() == layers::kBodyPart)
      if (auto* limb = attachObject->getComponent<LimbLerpFollow>())
        limb->RemoveObject(balloonNode);
    if (attachObject->layer() == layers::kTrapPart)
      if (auto* trap = attachObject->getComponent<TrapMassFixer>()) trap->RemoveObject(balloonNode);
  }
  // placeHook may have made the hook a child of the load, so destroying the assembly would not
  // remove it.
  if (present(attachSphere)) scene()->destroy(attachSphere.get());
  // Detached before the assembly goes, otherwise the pop effect would be destroyed with it.
  if (particles) {
    particles->setParent(nullptr, true);
    particles->setActive(true);
  }
  if (assembly) {
    if (auto* balloon = assembly->getComponentInChildren<BalloonController>(true))
      balloon->RemoveFromList();
    scene()->destroy(assembly);
  }
}

void CreateRope::DestroyMeOnBarrel() {
  if (!present(attachObject) || attachObject->layer() != layers::kBarrel) return;
  sfx::play(Sfx::BalloonPop);
  DestroyMe();
}

void CreateRope::DestroyAttached() {
  if (!present(attachObject)) return;
  Node& load = *attachObject;
  switch (load.layer()) {
    case layers::kGround:
      return;
    case layers::kTrapPart:
      if (auto* part = load.getComponent<KillPart>(); part && part->destructible)
        scene()->destroy(&load);
      return;
    case layers::kBuilding:
      scene()->destroy(&load);
      return;
    // Other loads may be one piece of something larger, so wholeObjectOf chooses the node to
    // destroy.
    default:
      scene()->destroy(&wholeObjectOf(load));
  }
}

}  // namespace arc
