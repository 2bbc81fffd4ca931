/*
 * Keeps a list of partners for each broadphase proxy beside Bullet's own pair table. Adding or
 * removing a pair updates both proxies' lists, so every link has its mirror. Work on one proxy
 * then reads its list instead of walking the whole table.
 */
#include "platform/physics/IndexedPairCache.h"

#include <algorithm>

namespace arc {

void IndexedPairCache::link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  std::vector<btBroadphaseProxy*>& list = partners_[from];
  // Bullet returns the existing pair when one is added twice, so a partner may already be listed.
  if (std::find(list.begin(), list.end(), to) == list.end()) list.push_back(to);
}

void IndexedPairCache::unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  auto it = partners_.find(from);
  if (it == partners_.end()) return;
  std::vector<btBroadphaseProxy*>& list = it->second;
  auto at = std::find(list.begin(), list.end(), to);
  // The last entry fills the gap, so removal shifts nothing but the list loses its order.
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  // Null means the pair was filtered out, and then no link may be left behind.
  if (pair) {
    link(a, b);
    link(b, a);
  }
  return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                              btDispatcher* dispatcher) {
  unlink(a, b);
  unlink(b, a);
  return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
  auto it = partners_.find(proxy);
  if (it == partners_.end()) return;
  scratch_ = it->second;  // removing edits the list
  for (btBroadphaseProxy* other : scratch_)
    removeOverlappingPair(proxy, other, dispatcher);
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto it = partners_.find(proxy);
  if (it == partners_.end()) return;
  // Cleaning frees a pair's collision algorithm but keeps the pair, so the list can be walked in
  // place.
  for (btBroadphaseProxy* other : it->second)
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

size_t IndexedPairCache::partnerCount(btBroadphaseProxy* proxy) const {
  auto it = partners_.find(proxy);
  return it == partners_.end() ? 0 : it->second.size();
}

}  // namespace arc
