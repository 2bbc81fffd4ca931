#pragma once
// A simulated rope: a Bullet soft-body rope in the scene's physics world, built from a
// blueprint, with its pins tied to bodies. Renderers read particlePositions().
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rope/RopeBlueprint.h"

class btSoftBody;

namespace arc {

class RopeSolver;
class RigidBody;
class RopeEnds;

class Rope : public Component, public StepListener {
  ARC_COMPONENT(Rope)
 public:
  Rope();
  ~Rope() override;

  // 0..1: how far the rope may fold at a particle; 1 = freely (no bending resistance).
  float maxBending = 1;
  // Softness of what bending resistance remains; 0 = stiff.
  float bendCompliance = 1;

  // Builds the rope from a generated blueprint at the rope node's current pose and copies its
  // pin batches; the rope's own batches can then be tuned (stiffness) before the next step.
  void setBlueprint(std::shared_ptr<RopeBlueprint> blueprint);
  const std::shared_ptr<RopeBlueprint>& blueprint() const { return blueprint_; }
  std::vector<RopePinBatch>& pinBatches() { return pinBatches_; }
  int activeParticleCount() const;
  std::vector<Vec3> particlePositions() const;           // world
  void particlePositions(std::vector<Vec3>& out) const;  // into a reused buffer
  bool simulating() const { return inWorld_; }

  void reflect(Reflector& r) override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void beforeStep(float dt) override;
  void afterStep(float dt) override;

 private:
  void build();
  void release();
  void applyPins();
  bool pinsChanged() const;
  void dropBody();
  RopeSolver* solver() const;

  std::shared_ptr<RopeBlueprint> blueprint_;
  std::vector<RopePinBatch> pinBatches_;
  std::unique_ptr<btSoftBody> body_;
  std::unique_ptr<RopeEnds> ends_;
  std::vector<float> masses_;  // of the particles, as built
  PhysicsWorld* world_ = nullptr;
  bool inWorld_ = false;
  bool pinsDirty_ = true;
  std::vector<RopePinBatch> appliedPins_;
  std::vector<Ref<RigidBody>> pinnedBodies_;
};

}  // namespace arc
