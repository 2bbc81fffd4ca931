#pragma once
// Shurikens from the shipped pool, a small jointed enemy of boxes (tests/cutting/data/
// cut_enemy.json: hips "4", chest "3", head, upper arm and legs "2", forearm "1", each bone a
// kinematic body with a box collider and a sliceable mesh child carrying its pivot record) and
// sliceable props. Touches can be driven through the shuriken's contact hooks directly or by
// real flights through the physics world.
#include <fstream>

#include <nlohmann/json.hpp>

#include "ShurikenFixture.h"
#include "game/cutting/CutHolder.h"
#include "game/cutting/DestroyIfFallen.h"
#include "game/cutting/EnemyCutter.h"
#include "game/cutting/KeshFixMassSmart.h"
#include "game/cutting/KeshFixPivot.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/slicer/SlicePending.h"
#include "platform/slicer/Sliceable.h"

namespace arc::test {

// Die() removes the enemy's controller at the end of that frame: a controller that is gone died.
inline bool isDead(const Ref<EnemyController>& e) {
  return !e || e->dead;
}

class HitFixture : public ShurikenFixture {
 protected:
  void SetUp() override {
    ShurikenFixture::SetUp();
    SceneController::levelActive = true;
    fillPool(4);
  }
  void TearDown() override { SceneController::levelActive = true; }

  Node* loadEnemy(const Vec3& at = Vec3(0)) {
    std::ifstream in(std::string(ARC_TEST_DATA) + "/cut_enemy.json");
    std::string error;
    auto tree = buildPrefab(nlohmann::json::parse(in), "cut_enemy.json", error);
    EXPECT_TRUE(tree) << error;
    if (!tree) return nullptr;
    tree->setPosition(at);
    return scene->adopt(std::move(tree));
  }

  static Node* part(Node* enemy, const std::string& name) { return enemy->findDeep(name); }
  static Sliceable* sliceable(Node* enemy, const std::string& bone) {
    return part(enemy, bone + "Mesh")->getComponent<Sliceable>();
  }
  static Collider& collider(Node* n) { return *n->getComponent<Collider>(); }

  // A shuriken in flight, placed by hand: at `at` with its blade normal along `up`.
  ShurikenController* bladeAt(const Vec3& at, const Vec3& up, Mode mode = Mode::Trajectory) {
    setMode(mode);
    ShurikenController* s = shoot(Throw{});
    s->node().setPositionAndRotation(at, fromToRotation(kUp, normalize(up)));
    return s;
  }

  // A sliceable box with its cut record and the prop handler.
  Node* makeProp(int layer, const Vec3& at, const Vec3& size = Vec3(0.5f), float mass = 4) {
    Node* prop = scene->createNode("Prop");
    prop->setLayer(layer);
    prop->setPosition(at);
    prop->setLocalScale(size);
    prop->addComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(primitives::box());
    prop->addComponent<RigidBody>()->setMass(mass);
    prop->addComponent<BoxCollider>();
    prop->addComponent<Sliceable>();
    prop->addComponent<CutHolder>();
    prop->addComponent<KeshFixMassSmart>();
    return prop;
  }

  // Holders of severed parts: scene roots of that name that remove themselves once fallen (a
  // dead enemy's root is named "cutOff" too, but is no holder).
  std::vector<Node*> holders(const std::string& name) const {
    std::vector<Node*> out;
    for (auto& r : scene->roots())
      if (r->name == name && !r->destroyPending() && r->getComponent<DestroyIfFallen>())
        out.push_back(r.get());
    return out;
  }
  // The id of the cut that made the live pieces named like the original mesh (pieces keep the
  // original's name; the original itself is freed at the end of the frame of its cut); 0 when
  // no such piece exists.
  int32_t pieceCutId(const std::string& meshName) const {
    int32_t id = 0;
    for (Sliceable* s : scene->findAll<Sliceable>(true))
      if (s->node().name == meshName && s->hasBeenCut() && !s->node().destroyPending())
        id = std::max(id, s->lastSliceId());
    return id;
  }
  int rootsNamed(const std::string& name) const { return int(holders(name).size()); }
};

}  // namespace arc::test
