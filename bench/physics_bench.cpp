// 12 ragdolls (10 bodies, 9 joints each) and 20 ropes for 600 steps: the engine's physics world
// against the same scene built directly on Bullet. Reports ms per step and their ratio.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

// Both sides build their scene from these constants, partPosition and makeRope, so the two timings
// differ by what the engine adds around Bullet. Each side sets up its world, times only the kSteps
// loop, takes its ropes out again and returns the mean per step.
constexpr int kRagdolls = 12;
constexpr int kParts = 10;
constexpr int kRopes = 20;
constexpr int kSteps = 600;
constexpr float kDt = 1.0f / 60;

// Part i of a ragdoll: a chain of boxes 0.25 m apart, each hanging from the one before.
btVector3 partPosition(int doll, int part) {
  // Dolls stand four to a row, 2 m apart, and doll / 4 has to stay an integer division to pick the
  // row. Doll 5, part 2 lands at (-1, 3.5, 2).
  return btVector3(float(doll % 4) * 2.0f - 3, 3.0f + float(part) * 0.25f, float(doll / 4) * 2.0f);
}

btSoftBody* makeRope(btSoftBodyWorldInfo& info, int i) {
  btVector3 from(float(i) * 0.5f - 5, 6, -4), to(float(i) * 0.5f - 5, 3, -4);
  // A resolution of 14 gives 16 nodes, 0.2 m apart over the 3 m, and the 1 pins the node at the
  // upper end. The caller owns the rope and must delete it.
  btSoftBody* rope = btSoftBodyHelpers::CreateRope(info, from, to, 14, 1);
  rope->m_cfg.piterations = 8;
  // With no collision flags the ropes touch nothing, so they cost only their own solving.
  rope->m_cfg.collisions = 0;
  rope->setTotalMass(1.5f);
  return rope;
}

double rawBulletMsPerStep() {
  btSoftBodyRigidBodyCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  // Bullet multiplies the two frictions by default, which would turn 0.6 on 0.6 into 0.36; the
  // average keeps 0.6. The callback is global to the process, not a setting of this world.
  gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
  };
  world.setGravity(btVector3(0, -9.81f, 0));
  // Soft bodies read gravity from the world info, not from the world, so it has to be set in both
  // places.
  world.getWorldInfo().m_gravity = world.getGravity();
  world.getWorldInfo().m_sparsesdf.Initialize();
  // Bullet keeps raw pointers, so these vectors own everything that is added. They are destroyed
  // before the world, which is why the end of the function removes each object first.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  // Half extents: the same 40 × 1 × 40 slab as the engine side, its top at y = 0.
  auto ground = std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20));
  btCollisionObject groundObject;
  groundObject.setCollisionShape(ground.get());
  groundObject.getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
  groundObject.setFriction(0.6f);
  world.addCollisionObject(&groundObject, btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  for (int d = 0; d < kRagdolls; ++d) {
    btRigidBody* previous = nullptr;
    for (int p = 0; p < kParts; ++p) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)));
      btTransform t(btQuaternion::getIdentity(), partPosition(d, p));
      states.push_back(std::make_unique<btDefaultMotionState>(t));
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1, inertia);
      bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
          1, states.back().get(), shapes.back().get(), inertia)));
      // The engine's defaults: sleep below 0.005 J/kg, angular drag 0.05, friction 0.6.
      bodies.back()->setSleepingThresholds(0.1f, 0.1f);
      // Bullet scales velocity by (1 - damping)^dt, so this value gives a decay of exp(-0.05 t).
      bodies.back()->setDamping(0, 1 - std::exp(-0.05f));
      bodies.back()->setFriction(0.6f);
      world.addRigidBody(bodies.back().get());
      if (previous) {
        // The pivots sit 0.125 m below this part and 0.125 m above the previous one, so at 0.25 m
        // spacing they coincide and the joint starts without error.
        btTransform fa(btQuaternion::getIdentity(), btVector3(0, -0.125f, 0));
        btTransform fb(btQuaternion::getIdentity(), btVector3(0, 0.125f, 0));
        auto j =
            std::make_unique<btGeneric6DofSpring2Constraint>(*bodies.back(), *previous, fa, fb);
        j->setLinearLowerLimit(btVector3(0, 0, 0));
        j->setLinearUpperLimit(btVector3(0, 0, 0));
        // In radians: -0.35 and 1.2 are about -20 and 69 degrees, close to the twist limits set in
        // engineMsPerStep.
        j->setAngularLowerLimit(btVector3(-0.35f, -0.7f, -0.7f));
        j->setAngularUpperLimit(btVector3(1.2f, 0.7f, 0.7f));
        // The true turns off collision between the two linked boxes, which could otherwise touch
        // as the joint bends.
        world.addConstraint(j.get(), true);
        joints.push_back(std::move(j));
      }
      previous = bodies.back().get();
    }
  }
  std::vector<btSoftBody*> ropes;
  for (int i = 0; i < kRopes; ++i) {
    ropes.push_back(makeRope(world.getWorldInfo(), i));
    world.addSoftBody(ropes.back(), 1 << 6, 0);
  }
  auto start = std::chrono::steady_clock::now();
  // Zero substeps makes Bullet advance by exactly kDt on each call, with no accumulator or
  // interpolation.
  for (int s = 0; s < kSteps; ++s)
    world.stepSimulation(kDt, 0);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (btSoftBody* r : ropes) {
    world.removeSoftBody(r);
    delete r;
  }
  // Joints go before bodies, because removing a constraint still reaches into the two bodies it
  // links.
  for (auto& j : joints)
    world.removeConstraint(j.get());
  for (auto& b : bodies)
    world.removeRigidBody(b.get());
  world.removeCollisionObject(&groundObject);
  return ms / kSteps;
}

double engineMsPerStep() {
  arc::Engine engine;
  // Fixed step and frame have the same length, to match the single step per call on the raw side.
  engine.time.fixedDeltaTime = kDt;
  arc::Scene& scene = engine.scene();
  arc::Node* ground = scene.createNode("ground");
  ground->setPosition({0, -0.5f, 0});
  ground->addComponent<arc::BoxCollider>()->size = {40, 1, 40};
  for (int d = 0; d < kRagdolls; ++d) {
    arc::RigidBody* previous = nullptr;
    for (int p = 0; p < kParts; ++p) {
      arc::Node* n = scene.createNode("part");
      btVector3 at = partPosition(d, p);
      n->setPosition({at.x(), at.y(), at.z()});
      n->addComponent<arc::BoxCollider>()->size = arc::Vec3(0.2f);
      auto* rb = n->addComponent<arc::RigidBody>();
      // The first part has no predecessor, so ten parts get nine joints.
      if (previous) {
        auto* j = n->addComponent<arc::CharacterJoint>();
        j->anchor = {0, -0.125f, 0};
        j->connectedBody = previous;
        j->lowTwistLimit = -20;
        j->highTwistLimit = 70;
      }
      previous = rb;
    }
  }
  arc::PhysicsWorld& world = scene.system<arc::PhysicsWorld>();
  // Ropes go in through the world's soft-body entry, as the rope module does.
  std::vector<btSoftBody*> ropes;
  for (int i = 0; i < kRopes; ++i) {
    ropes.push_back(makeRope(world.softInfo(), i));
    world.addSoftBody(ropes.back());
  }
  engine.step(0);  // wake everything before timing
  auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < kSteps; ++s)
    engine.step(kDt);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The ropes were created here, so they are deleted here, while the engine and its soft-body info
  // still exist.
  for (btSoftBody* r : ropes) {
    world.removeSoftBody(r);
    delete r;
  }
  return ms / kSteps;
}

void BM_RagdollsAndRopes(benchmark::State& state) {
  double raw = 0, wrapped = 0;
  for (auto _ : state) {
    // Assigned, not summed: the counters show the last iteration only.
    raw = rawBulletMsPerStep();
    wrapped = engineMsPerStep();
  }
  state.counters["bullet_ms_per_step"] = raw;
  state.counters["engine_ms_per_step"] = wrapped;
  state.counters["ratio"] = wrapped / raw;  // the engine's own overhead; aim for at most 1.2
}
BENCHMARK(BM_RagdollsAndRopes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
