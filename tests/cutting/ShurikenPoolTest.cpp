// The pool: carriers leave from the front and come back at the end, a returned carrier is
// inactive and reusable, a stuck shuriken stops but still shrinks away, trails switch off.
#include <vector>

#include "ShurikenFixture.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/TrailRenderer.h"

namespace arc::test {
namespace {

// Drives shurikens through throw, flight and return in fixed frames and checks the pool's state
// along the way. The pool is the child list of poolHolder: a throw detaches the first carrier, and
// a return switches it off and appends it. Tests fill the pool before shooting and reach a carrier
// as the parent of the thrown shuriken. Time is counted in frames of kFrame, 60 to a second, so a
// flight of 5 seconds takes about 300.
class ShurikenPool : public ShurikenFixture {
 protected:
  void SetUp() override {
    ShurikenFixture::SetUp();
    setMode(Mode::Drawing);
  }
  // Child order is queue order, so the first name is the carrier the next throw will take.
  std::vector<std::string> poolOrder() const {
    std::vector<std::string> names;
    for (auto& c : poolHolder->children())
      names.push_back(c->name);
    return names;
  }
  static Throw shortThrow() { return {1, 0.5f, 8, 8.5f, 4, 0, 0}; }
};

TEST_F(ShurikenPool, ShippedCarrierHoldsAShurikenWithBladeBodyTriggerAndTrails) {
  fillPool(1);
  Node* carrier = poolHolder->child(0);
  ASSERT_EQ(carrier->childCount(), 1u);
  Node* shuriken = carrier->child(0);
  auto* s = shuriken->getComponent<ShurikenController>();
  ASSERT_NE(s, nullptr);
  auto* body = shuriken->getComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());
  auto* trigger = shuriken->getComponent<Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  EXPECT_TRUE(trigger->sweptTrigger);  // fast and small: swept so no limb is skipped
  Node* blade = shuriken->find("Mesh");
  ASSERT_NE(blade, nullptr);
  auto* filter = blade->getComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->mesh);
  EXPECT_GT(filter->mesh->indices.size(), 0u);
  for (const Ref<Node>& trail : {s->trail1, s->trail2}) {
    ASSERT_TRUE(trail);
    EXPECT_TRUE(trail->isChildOf(shuriken));
    EXPECT_NE(trail->getComponent<TrailRenderer>(), nullptr);
  }
  EXPECT_NE(s->trail1.get(), s->trail2.get());
}

TEST_F(ShurikenPool, ThrowsTakeTheFirstCarrierAndReturnsGoToTheBack) {
  fillPool(3);
  ShurikenController* a = shoot(shortThrow());
  Node* carrierA = a->node().parent();
  EXPECT_EQ(carrierA->name, "Carrier0");
  EXPECT_EQ(carrierA->parent(), nullptr);
  frames(30);
  ShurikenController* b = shoot(shortThrow());
  EXPECT_EQ(b->node().parent()->name, "Carrier1");
  EXPECT_EQ(poolOrder(), (std::vector<std::string>{"Carrier2"}));

  // Clock 5 ends the flight: the first throw comes back first, placed last.
  int frame = 30;
  // The count includes the 30 frames before the second throw, and the limit of 400 ends the loop
  // if the carrier never comes back.
  while (a->thrown) {
    frames(1);
    ASSERT_LT(++frame, 400);
  }
  EXPECT_NEAR(frame * kFrame, 5, 2 * kFrame);
  EXPECT_FALSE(carrierA->activeSelf());
  EXPECT_EQ(carrierA->parent(), poolHolder);
  EXPECT_EQ(poolOrder(), (std::vector<std::string>{"Carrier2", "Carrier0"}));
  // The second throw began 30 frames later, so it is due near frame 330, inside these 40 frames.
  frames(40);
  EXPECT_FALSE(b->thrown);
  EXPECT_EQ(poolOrder(), (std::vector<std::string>{"Carrier2", "Carrier0", "Carrier1"}));
}

TEST_F(ShurikenPool, ReturnKeepsTheCarrierWhereItWasAndAnEmptyPoolThrowsNothing) {
  fillPool(2);
  ShurikenController* a = shoot(shortThrow(), Vec3(2, 1, 3), fromEuler(0, 90, 0));
  ShurikenController* b = shoot(shortThrow());
  // Both carriers are out, so a third throw gets null instead of a shuriken already in flight.
  EXPECT_EQ(shoot(shortThrow()), nullptr);
  frames(20);
  Node* carrier = a->node().parent();
  const Vec3 shurikenAt = a->node().position();
  // The holder is moved before the return, so a carrier that kept only its local pose would land
  // elsewhere and fail the checks below.
  poolHolder->setPosition(Vec3(-5, 0, 7));
  a->ReturnToPool();
  EXPECT_FALSE(a->thrown);
  EXPECT_EQ(carrier->parent(), poolHolder);
  EXPECT_LT(distance(carrier->position(), Vec3(2, 1, 3)), 1e-4f);
  EXPECT_LT(distance(a->node().position(), shurikenAt), 1e-4f);
  // An inactive carrier neither ticks nor moves.
  const Vec3 local = a->node().localPosition();
  frames(10);
  EXPECT_EQ(a->node().localPosition(), local);
  EXPECT_TRUE(b->thrown);
}

TEST_F(ShurikenPool, StuckShurikenStopsAndStopsSpinningButStillShrinksAwayOnTheSameClock) {
  fillPool(1);
  ShurikenController* s = shoot(shortThrow());
  s->rotationSpeed = 600;
  frames(12);
  s->flying = false;  // what the hit logic does when it sticks
  const Vec3 stuckAt = s->node().localPosition();
  const Quat bladeAt = s->mesh->localRotation();
  // These frames bring the clock to 212 / 60, about 3.53 seconds, where the shuriken still has its
  // full scale of 0.6.
  frames(200);
  EXPECT_EQ(s->node().localPosition(), stuckAt);
  EXPECT_EQ(s->mesh->localRotation(), bladeAt);
  EXPECT_NEAR(s->node().localScale().x, 0.6f, 1e-4f);
  frames(58);  // clock 4.5
  // Half of 0.6 is left half a second before the end at 5, so sticking has not paused the
  // shrinking.
  EXPECT_NEAR(s->node().localScale().x, 0.3f, 2e-3f);
  frames(40);
  EXPECT_FALSE(s->thrown);
  EXPECT_EQ(s->node().parent()->parent(), poolHolder);
}

TEST_F(ShurikenPool, TrailsGoOffAfterSixTenthsOfScaledTimeOnceStuck) {
  fillPool(1);
  engine.time.timeScale = 0.5f;
  ShurikenController* s = shoot(shortThrow());
  s->flying = false;
  s->startSequence(s->disableTrails());
  frames(70);  // 0.58 s of scaled time
  EXPECT_TRUE(s->trail1->activeSelf());
  EXPECT_TRUE(s->trail2->activeSelf());
  // Four more frames make 74 / 60 * 0.5, about 0.62 seconds, just past the wait of 0.6.
  frames(4);
  EXPECT_FALSE(s->trail1->activeSelf());
  EXPECT_FALSE(s->trail2->activeSelf());
}

TEST_F(ShurikenPool, AReusedShurikenStartsAFreshFlight) {
  fillPool(1);
  ShurikenController* s = shoot(shortThrow());
  frames(20);
  auto* trail = s->trail1->getComponent<TrailRenderer>();
  ASSERT_GT(trail->positionCount(), 0);
  // Stuck into something with a half-recorded enemy, trails switched off, then spent early.
  s->flying = false;
  s->enemies.push_back(scene->createNode("EnemyRoot"));
  s->enemyParts.push_back({});
  s->positions.push_back({Vec3(1)});
  s->directions.push_back({kUp});
  s->startSequence(s->disableTrails());
  // 40 frames are about 0.67 seconds, longer than the wait of 0.6, so the trails are off before
  // the return.
  frames(40);
  ASSERT_FALSE(s->trail1->activeSelf());
  s->ReturnToPool();

  ShurikenController* again = shoot({-2, 1, 12, 13, 4, 0, 0});
  // The pool holds a single carrier, so the second throw must get the same shuriken, with its old
  // state to clear.
  ASSERT_EQ(again, s);
  EXPECT_TRUE(s->flying);
  EXPECT_EQ(s->passedTime, 0);
  EXPECT_EQ(s->offsetExtra, Vec3(0));
  EXPECT_FLOAT_EQ(s->timeOfFlight, 13.0f / 20);
  EXPECT_EQ(s->node().localScale(), Vec3(0.25f));
  EXPECT_TRUE(s->enemies.empty());
  EXPECT_TRUE(s->enemyParts.empty());
  EXPECT_TRUE(s->positions.empty());
  EXPECT_TRUE(s->directions.empty());
  EXPECT_TRUE(s->trail1->activeSelf());
  EXPECT_TRUE(s->trail2->activeSelf());
  EXPECT_EQ(trail->positionCount(), 0);
  // A sleeping body would stop reporting trigger contacts.
  EXPECT_EQ(s->getComponent<RigidBody>()->sleepThreshold(), 0);
  frames(10);
  // Ten frames are 0.167 seconds of a 0.65 second flight, so the shuriken should be about 0.26
  // along the new arc.
  EXPECT_LT(distance(s->node().localPosition(),
                     arcPoint({-2, 1, 12, 13, 4, 0, 0}, 10 * kFrame / s->timeOfFlight)),
            1e-3f);
}

TEST_F(ShurikenPool, ReturningWhileTheTrailsWaitLeavesThemOn) {
  fillPool(1);
  ShurikenController* s = shoot(shortThrow());
  s->startSequence(s->disableTrails());
  frames(5);
  s->ReturnToPool();  // spent on armour or a barrel before the wait was over
  // The wait of 0.6 seconds would end within these 60 frames, so a sequence that outlived the
  // return would switch off the trails of a pooled shuriken.
  frames(60);
  EXPECT_TRUE(s->trail1->activeSelf());
  EXPECT_TRUE(s->trail2->activeSelf());
}

}  // namespace
}  // namespace arc::test
