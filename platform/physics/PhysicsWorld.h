#pragma once
// The physics world of a scene (scene.system<PhysicsWorld>()): a Bullet soft-rigid world that
// the frame loop steps with the fixed step. Before a step it takes kinematic poses, teleports
// and shape changes from the nodes; after it, it writes dynamic poses back to the nodes and
// delivers trigger and collision events.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsTypes.h"

class btSoftRigidDynamicsWorld;
class btSoftBodyWorldInfo;
class btCollisionObject;
class btSoftBody;

namespace arc {

class Collider;
class RigidBody;
class Joint;
class ContactTracker;
struct BulletParts;

// Called around each step by other modules living in the same world (ropes).
class StepListener {
 public:
  virtual ~StepListener() = default;
  virtual void beforeStep(float /*dt*/) {}
  virtual void afterStep(float /*dt*/) {}
};

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void fixedStep(float dt) override;
  void endFrame() override;
  void onComponentFreed(Component* c) override;
  void onSceneClear() override;

  btSoftRigidDynamicsWorld& bullet();
  btSoftBodyWorldInfo& softInfo();
  Scene& scene() { return scene_; }
  void setGravity(const Vec3& g);

  // Pushes node poses and shape changes to Bullet (done before each step).
  void syncTransforms();
  // The same before a query, skipped while nothing it reads has changed since the last sync
  // began. Edits of a collider's own size fields count from its next move or the next step.
  void syncForQuery();

  // Queries (see Physics.h for the static forms).
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               QueryTriggers triggers);
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                     QueryTriggers triggers);
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                       QueryTriggers triggers);
  // The same into `found` (emptied first), which keeps its storage for the next query.
  void overlapSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                     std::vector<Collider*>& found);

  // --- membership, called by the components ---------------------------------------------
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void readdBody(RigidBody& b);  // flags or mass changed
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void addListener(StepListener* l);
  void removeListener(StepListener* l);
  void addSoftBody(btSoftBody* body);
  void removeSoftBody(btSoftBody* body);
  void markJointsDirty() {
    jointsDirty_ = true;
    ++edits_;
  }
  // Something a sync reads changed outside the nodes (a move request, a centre of mass, a
  // trigger flag): the next query syncs.
  void noteEdit() { ++edits_; }

  // Which collider a Bullet object (and compound child) stands for; null for ropes.
  Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
  RigidBody* bodyOf(const btCollisionObject* object) const;

 private:
  friend class ContactTracker;
  void resolveOwners();
  void syncCollider(Collider& c);
  void detachCollider(Collider& c);
  void disown(Collider& c);  // clears its owner, keeping the owner's count
  void attachCollider(Collider& c);
  void rebuildCompound(RigidBody& b);
  void dropShape(RigidBody& b);
  void syncBodyPose(RigidBody& b);
  void writeBackPoses();
  RigidBody* ownerFor(const Collider& c) const;
  RigidBody* cachedOwnerFor(Collider& c) const;
  void placeObject(Collider& c);
  void clearForces();
  void enterWorld(RigidBody& b);
  void enterWorld(Collider& c, btCollisionObject& object);
  void refreshFilters();
  void moveToLayer(Collider& c);

  Scene& scene_;
  std::unique_ptr<BulletParts> bt_;
  std::unique_ptr<ContactTracker> contacts_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;
  std::vector<StepListener*> listeners_;
  std::unordered_map<const Node*, RigidBody*> bodyByNode_;
  bool bodiesDirty_ = true;  // depth order of bodies
  bool jointsDirty_ = true;
  bool sceneClearing_ = false;  // the whole scene is going (onSceneClear)
  uint32_t filtersVersion_ = 0;
  uint64_t edits_ = 0;
  uint64_t bodyEdits_ = 0;  // bodies in or out
  // What the last sync started from.
  uint64_t syncedEdits_ = ~0ull;
  uint64_t syncedNodeEdits_ = ~0ull;
  // Colliders whose shape could not be built retry at every sync.
  size_t shapeless_ = 0;
};

}  // namespace arc
