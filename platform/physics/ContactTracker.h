#pragma once
// Turns the contacts of each physics step into trigger enter/leave and collision enter events,
// once per collider pair and step, and delivers them after the step.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace arc {

class Collider;
class PhysicsWorld;

class ContactTracker {
 public:
  explicit ContactTracker(PhysicsWorld& world) : world_(world) {}
  // Reads the step's contacts, runs the swept triggers and delivers the events.
  void afterStep();
  // A collider left the world: its pairs end without events.
  void forget(const Collider* c);

 private:
  struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
  };
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    Kind kind;
    Ref<Collider> a, b;
    Collision toA, toB;  // collision events only
  };
  struct Crossing {
    Collider* other;
    float fraction;
    bool enter;
  };
  using PairSet = std::unordered_set<PairKey, PairHash>;

  static PairKey keyOf(const Collider* x, const Collider* y) {
    return x < y ? PairKey{x, y} : PairKey{y, x};
  }
  void gatherManifolds(PairSet& triggers, std::vector<PairKey>& triggerOrder, PairSet& solids,
                       std::vector<Event>& collisionEvents);
  void runSweptTriggers(PairSet& triggers, std::vector<PairKey>& triggerOrder,
                        std::vector<Event>& out);
  void sweep(Collider& trigger, const Vec3& fromP, const Quat& fromR, const Vec3& toP,
             const Quat& toR, std::unordered_map<Collider*, float>& hits) const;
  void deliver(std::vector<Event>& events);

  PhysicsWorld& world_;
  PairSet triggerPairs_, solidPairs_;
  std::vector<PairKey> triggerOrder_;  // previous step's trigger pairs, in the order found
};

}  // namespace arc
