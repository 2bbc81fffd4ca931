#pragma once
// Turns the contacts of each physics step into trigger enter/leave and collision enter events,
// once per collider pair and step, and delivers them after the step. All working storage is
// kept between steps, so steady steps do not touch the heap.
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/PairSet.h"
#include "platform/physics/PhysicsTypes.h"

namespace arc {

class Collider;
class Component;
class PhysicsWorld;

class ContactTracker {
 public:
  explicit ContactTracker(PhysicsWorld& world) : world_(world) {}
  // Reads the step's contacts, runs the swept triggers and delivers the events.
  void afterStep();
  // A collider left the world: its pairs end without events. Costs nothing now: its pairs are
  // dropped in one pass before the next step reads contacts, however many colliders went.
  void forget(const Collider* c) { forgotten_.push_back(c); }

 private:
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    Kind kind;
    Ref<Collider> a, b;
    Collision toA, toB;  // collision events only
  };
  // Events in slots kept from step to step, contact lists and all.
  struct EventList {
    std::vector<Event> slots;
    size_t count = 0;
    Event& add(Kind kind, Collider* a, Collider* b);
    void clear() { count = 0; }
    Event* begin() { return slots.data(); }
    Event* end() { return slots.data() + count; }
  };
  struct Crossing {
    Collider* other;
    float fraction;
    bool enter;
  };
  // Colliders a swept shape met, with the earliest fraction of the sweep, in the order found.
  using SweepHits = std::vector<std::pair<Collider*, float>>;

  void dropForgotten();
  void gatherManifolds();
  void addCollisionEvent(const void* manifold, Collider* c0, Collider* c1);
  void runSweptTriggers();
  void sweep(Collider& trigger, const Vec3& fromP, const Quat& fromR, const Vec3& toP,
             const Quat& toR, SweepHits& hits) const;
  void deliver();
  template <class Fn>
  void forReceivers(Collider& self, uint32_t hook, Fn fn);

  PhysicsWorld& world_;
  PairSet triggerPairs_, solidPairs_;  // the previous step's pairs, in the order found
  PairSet triggersNow_, solidsNow_;    // this step's, swapped in when it is read
  EventList events_, collisions_;
  std::vector<const Collider*> forgotten_;
  // Swept-trigger scratch.
  SweepHits entered_, exited_;
  std::vector<Crossing> crossings_;
  std::vector<Collider*> inside_, before_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace arc
