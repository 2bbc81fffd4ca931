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

}  // namespace
}  // namespace arc::test
