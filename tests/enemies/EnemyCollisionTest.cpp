// The shipped enemy in the physics world: what its colliders meet under the game's layer matrix.
#include <set>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/enemies/EnemyFixture.h"

namespace arc::test {
namespace {

using EnemyCollisionTest = EnemyFixture;

// The enemy roots whose colliders make a broadphase pair with another collider of the same root.
std::set<std::string> selfPairs(PhysicsWorld& world) {
  std::set<std::string> found;
  btOverlappingPairCache* cache = world.bullet().getPairCache();
  for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& p = cache->getOverlappingPairArray()[i];
    auto* a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject);
    Collider* ca = world.colliderOf(a, -1);
    Collider* cb = world.colliderOf(b, -1);
    if (ca && cb && ca->node().root() == cb->node().root())
      found.insert(ca->node().root()->name + ": " + ca->node().name + " x " + cb->node().name);
  }
  return found;
}

TEST_F(EnemyCollisionTest, NoPartOfAStandingEnemyPairsWithItsOwnVolumes) {
  spawn(Vec3(0, 0, 6));
  spawn(
      Vec3(0.8f, 0, 6.5f), [](EnemyController&) {}, "prefabs/animal.json");
  stand(true);
  frames(30);
  EXPECT_EQ(selfPairs(scene->system<PhysicsWorld>()), std::set<std::string>{});
}

// The steepest ramp of a shipped level (a box collider pitched about x): the shipped enemy walks
// up it to a player standing beyond its top and down it to one beyond its foot, each within the
// 16 m at which it notices the player, on the surface all the way.
struct Ramp {
  Vec3 foot, top;  // middle of the top face, 0.5 m in from each end
};

class EnemyOnARamp : public EnemyFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  Ramp ramp;

  void SetUp() override {
    EnemyFixture::SetUp();
    scene->destroy(scene->findByName("Floor"));
    std::string error;
    Node* level = Assets::instance().loadTemplate(GetParam(), error);
    ASSERT_TRUE(level) << error;
    Node* copy = scene->instantiate(*level);
    for (const char* slot : {"InsertSlot1", "InsertSlot2", "InsertSlot3", "InsertSlot4"})
      if (Node* n = copy->findDeep(slot)) n->setActive(false);  // just the terrain
    float steepest = 0;
    std::vector<BoxCollider*> boxes;
    copy->getComponentsInChildren(boxes);
    for (BoxCollider* box : boxes) {
      const Vec3 up = box->node().up();
      if (std::abs(up.x) > 1e-3f || up.y < 0.5f || up.y > 0.999f || 1 - up.y < steepest) continue;
      steepest = 1 - up.y;
      const Vec3 half = box->halfExtents();
      auto onTop = [&](float z) {
        return box->shapePosition() + box->node().rotation() * Vec3(0, half.y, z);
      };
      ramp = Ramp{onTop(-half.z + 0.5f), onTop(half.z - 0.5f)};
      if (ramp.foot.y > ramp.top.y) std::swap(ramp.foot, ramp.top);
    }
    ASSERT_GT(steepest, 0) << GetParam() << " has no ramp";
  }

  // Height of the terrain under p, from a ray cast straight down from 2 m above it.
  float groundUnder(Vec3 p) {
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast(Ray{p + kUp * 2.0f, -kUp}, hit, 10, 1u, QueryTriggers::Ignore));
    return hit.point.y;
  }

  // Walks the enemy from `from` toward a player standing 2 m beyond `to` until it reaches `to`;
  // returns the greatest depth it ever had below the terrain.
  float walk(Vec3 from, Vec3 to, float& endY) {
    Vec3 along = to - from;
    along.y = 0;
    const float length = glm::length(along);
    along /= length;
    player->node().setPosition(to + along * 2.0f + kUp * 1.5f);
    stand(true);
    EnemyController* enemy = spawn(from + kUp * 0.05f, [&](EnemyController& e) {
      e.node().setRotation(lookRotation(along, kUp));
    });
    float deepest = 0, travelled = 0;
    for (int i = 0; i < 1500 && travelled < length; ++i) {
      frames(1);
      const Vec3 p = enemy->node().position();
      deepest = std::max(deepest, groundUnder(p) - p.y);
      travelled = dot(p - from, along);
    }
    endY = enemy->node().position().y;
    EXPECT_GE(travelled, length) << "stuck " << travelled << " m along a " << length << " m walk";
    return deepest;
  }
};

TEST_P(EnemyOnARamp, WalksUpAndDownItOnItsSurface) {
  const Ramp r = ramp;
  float endY = 0;
  EXPECT_LT(walk(r.foot, r.top, endY), 0.05f);
  EXPECT_NEAR(endY, r.top.y, 0.1f) << "at the top of the ramp";

  SetUp();
  EXPECT_LT(walk(r.top, r.foot, endY), 0.05f);
  EXPECT_NEAR(endY, r.foot.y, 0.1f) << "back at its foot";
}

INSTANTIATE_TEST_SUITE_P(Shipped, EnemyOnARamp,
                         ::testing::Values("levels/level03.json", "levels/level05.json",
                                           "levels/level06.json", "levels/level07.json"),
                         [](const auto& info) { return std::string(info.param).substr(7, 7); });

}  // namespace
}  // namespace arc::test
