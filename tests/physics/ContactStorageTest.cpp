// The contact tracker's storage: steady steps with resting contacts, trigger overlaps and a
// swept trigger in motion do not touch the heap, and many colliders leaving at once end their
// pairs silently and come back as new pairs.
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/support/CountingAllocator.h"

namespace arc::test {
namespace {

class ContactStorage : public PhysicsTest {
 protected:
  // Ten crates resting on the ground, each inside its own trigger zone.
  void buildYard() {
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 10; ++i) {
      const float x = float(i) * 2 - 9;
      crates.push_back(box("crate", {x, 0.5f, 0}, {1, 1, 1}));
      crates.back()->addComponent<RigidBody>()->setSleepThreshold(0);  // keep the pairs live
      zones.push_back(box("zone", {x, 0.5f, 0}, {1.5f, 1.5f, 1.5f}, 9, true));
      logs.push_back(zones.back()->addComponent<ContactLog>());
    }
  }
  std::vector<Node*> crates, zones;
  std::vector<ContactLog*> logs;
};

TEST_F(ContactStorage, SteadyStepsDoNotAllocate) {
  buildYard();
  Node* blade = ball("blade", {-12, 0.5f, 2}, 0.1f, 2, true);
  blade->getComponent<Collider>()->sweptTrigger = true;
  blade->addComponent<RigidBody>()->setKinematic(true);
  auto fly = [&](int n) {
    for (int i = 0; i < n; ++i) {
      blade->translate({0.05f, 0, 0});
      frames(1);
    }
  };
  fly(60);  // storage grows to the scene's size
  const long before = heapAllocations.load();
  fly(60);
  EXPECT_EQ(heapAllocations.load() - before, 0);
  for (ContactLog* log : logs)
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:crate"}));
}

TEST_F(ContactStorage, ManyCollidersLeavingAtOnceEndTheirPairsSilently) {
  buildYard();
  frames(10);
  auto broadphasePairs = [&] {
    return scene().system<PhysicsWorld>().bullet().getPairCache()->getNumOverlappingPairs();
  };
  const int pairs = broadphasePairs();
  EXPECT_GE(pairs, 20);  // each crate with the ground and with its zone
  for (Node* crate : crates)
    crate->setActive(false);
  EXPECT_EQ(broadphasePairs(), 0);  // scenery and still zones never pair
  frames(10);
  for (Node* crate : crates)
    crate->setActive(true);
  frames(10);
  EXPECT_EQ(broadphasePairs(), pairs);
  for (ContactLog* log : logs)
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:crate", "enter:crate"}));
}

}  // namespace
}  // namespace arc::test
