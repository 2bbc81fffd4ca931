#pragma once
// Bullet's hashed pair cache, plus a list of partners per proxy, so that taking an object out of
// the world touches only its own pairs. Bullet's own removal walks every pair in the world once
// per removed object, which made a mass cut (hundreds of colliders at once) cost tens of ms.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <unordered_map>
#include <vector>

namespace arc {

class IndexedPairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                              btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  size_t partnerCount(btBroadphaseProxy* proxy) const;

 private:
  void link(btBroadphaseProxy* from, btBroadphaseProxy* to);
  void unlink(btBroadphaseProxy* from, btBroadphaseProxy* to);
  // Emptied lists keep their storage: a proxy's address comes back when objects re-enter.
  std::unordered_map<btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
  std::vector<btBroadphaseProxy*> scratch_;
};

}  // namespace arc
