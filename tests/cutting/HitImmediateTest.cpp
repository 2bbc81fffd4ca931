// Props, buildings, loose bodies and drones are cut at once; scenery and traps catch the
// shuriken; barrels go off.
#include "HitFixture.h"
#include "game/cutting/Barrel.h"
#include "game/cutting/DelayUncut.h"
#include "platform/render/TrailRenderer.h"

namespace arc::test {
namespace {

// The explosive barrel with its blast left out: counts Explode calls.
class BarrelSpy : public Barrel {
  ARC_COMPONENT(BarrelSpy)
 public:
  int explosions = 0;
  // Emptied so that no frame runs the barrel's own set-up or upkeep; the count changes through
  // Explode alone.
  void start() override {}
  void update() override {}
  void lateUpdate() override {}
  void Explode() override { ++explosions; }
};

// The parameter is the layer the prop is put on; the same cut must work on each of the listed
// layers.
class HitImmediate : public HitFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HitImmediate, APropIsCutAtOnceAndEachShurikenCutsItOnce) {
  Node* prop = makeProp(GetParam(), Vec3(0, 1, 0));
  // On layer 16 the tag decides: with "Enemy" the object is cut here, while HitContact touches an
  // untagged one on the same layer and expects no cut.
  if (GetParam() == 16) prop->tag = "Enemy";
  ShurikenController* s = bladeAt(Vec3(0, 1.1f, 0), kUp);
  const int32_t before = ShurikenController::sliceId;
  s->onTriggerEnter(collider(prop));
  EXPECT_EQ(ShurikenController::sliceId, before + 1);
  EXPECT_EQ(prop->getComponent<Sliceable>()->lastSliceId(), before + 1);
  auto* holder = prop->getComponent<CutHolder>();
  ASSERT_EQ(holder->previousCuts.size(), 1u);
  EXPECT_EQ(holder->previousCuts[0].get(), &s->node());
  EXPECT_NEAR(holder->lastCutPlane.normal.y, 1, 1e-5f);
  // The plane is stored as dot(normal, point) = d: the blade at (0, 1.1, 0) with normal (0, 1, 0)
  // gives d = 1.1.
  EXPECT_NEAR(holder->lastCutPlane.d, 1.1f, 1e-5f);
  EXPECT_TRUE(s->thrown) << "the shuriken flies on through";

  // The pieces carry the record: the same shuriken passes through them without cutting.
  std::vector<Node*> pieces;
  for (auto& r : scene->roots())
    if (r->name == "Prop" && !r->destroyPending()) pieces.push_back(r.get());
  // Pieces keep the name "Prop", so a count of two also requires that the cut original is no
  // longer a live root. No frame has run yet, which keeps the pointers above usable.
  ASSERT_EQ(pieces.size(), 2u);
  for (Node* piece : pieces)
    s->onTriggerEnter(collider(piece));
  EXPECT_EQ(ShurikenController::sliceId, before + 1);

  // At 0.95 the blade lies below the first cut at 1.1, so pieces[0] has to be the lower piece for
  // this cut to meet it.
  ShurikenController* other = bladeAt(Vec3(0, 0.95f, 0), kUp);
  other->onTriggerEnter(collider(pieces[0]));
  EXPECT_EQ(ShurikenController::sliceId, before + 2) << "another shuriken cuts a piece again";
}

INSTANTIATE_TEST_SUITE_P(Layers, HitImmediate, ::testing::Values(10, 16, 18, 20));

class HitContact : public HitFixture {};

TEST_F(HitContact, ADroneWithoutTheEnemyTagAndAnyOtherLayerAreNotCut) {
  for (int layer : {16, 2, 11, 13}) {
    Node* prop = makeProp(layer, Vec3(0, 1, 0));
    ShurikenController* s = bladeAt(Vec3(0, 1.1f, 0), kUp);
    s->onTriggerEnter(collider(prop));
    EXPECT_FALSE(prop->getComponent<Sliceable>()->hasBeenCut()) << "layer " << layer;
  }
}

TEST_F(HitContact, AStuckShurikenStillCutsAPropButNothingIsCutWhileTheLevelIsOver) {
  ShurikenController* s = bladeAt(Vec3(0, 1.1f, 0), kUp);
  s->flying = false;
  Node* prop = makeProp(10, Vec3(0, 1, 0));
  s->onTriggerEnter(collider(prop));
  EXPECT_TRUE(prop->getComponent<Sliceable>()->hasBeenCut());

  SceneController::levelActive = false;
  Node* late = makeProp(10, Vec3(3, 1, 0));
  // The same blade height relative to a new prop with an empty cut record, so the level flag is
  // what has to stop this cut.
  s->node().setPosition(Vec3(3, 1.1f, 0));
  s->onTriggerEnter(collider(late));
  EXPECT_FALSE(late->getComponent<Sliceable>()->hasBeenCut());
}

TEST_F(HitContact, ABarrelGoesOffOnlyUnderAFlyingShuriken) {
  Node* barrelNode = scene->createNode("Barrel");
  barrelNode->setLayer(14);
  barrelNode->addComponent<BoxCollider>();
  auto* barrel = barrelNode->addComponent<BarrelSpy>();

  ShurikenController* stuck = bladeAt(Vec3(0), kUp);
  stuck->flying = false;
  stuck->onTriggerEnter(collider(barrelNode));
  EXPECT_EQ(barrel->explosions, 0);
  EXPECT_TRUE(stuck->thrown);

  ShurikenController* flying = bladeAt(Vec3(0), kUp);
  flying->onTriggerEnter(collider(barrelNode));
  EXPECT_EQ(barrel->explosions, 1);
  EXPECT_FALSE(flying->thrown) << "the shuriken is spent";
  // Back in the pool, a shuriken hangs under a carrier node whose parent is the pool holder, hence
  // the two steps up.
  EXPECT_EQ(flying->node().parent()->parent(), poolHolder);
}

TEST_F(HitContact, AThrowIntoAWallSticksAndStops) {
  for (int layer : {0, 19}) {
    Node* wall = scene->createNode("Wall");
    wall->setLayer(layer);
    wall->setPosition(Vec3(0, 1.5f, 4));
    wall->addComponent<BoxCollider>()->size = Vec3(4, 4, 0.2f);
    ShurikenController* s = shoot(Throw{0, 0, 12, 12, 4}, Vec3(0, 1.5f, -2));
    for (int i = 0; i < 60 && s->flying; ++i)
      frames(1);
    ASSERT_FALSE(s->flying) << "layer " << layer;
    Node* carrier = s->node().parent();
    // Guards the next line, which climbs from shuriken to carrier to anchor to wall and would
    // otherwise read through a null parent.
    ASSERT_NE(carrier->parent(), nullptr);
    EXPECT_EQ(carrier->parent()->parent(), wall) << "held by an anchor under the wall";
    const Vec3 stuckAt = s->node().position();
    EXPECT_NEAR(stuckAt.z, 4, 0.5f);
    frames(20);
    EXPECT_EQ(s->node().position(), stuckAt) << "a stuck shuriken no longer moves";
    frames(30);  // past the trails' 0.6 s
    EXPECT_FALSE(s->trail1->activeSelf());
    EXPECT_FALSE(s->trail2->activeSelf());
    // The stuck shuriken is a descendant of the wall, so it must be taken out before the wall is
    // destroyed or it would go with it.
    s->ReturnToPool();
    scene->destroy(wall);
    frames(1);
  }
}

TEST_F(HitContact, DelayUncutClearsTheTagAfterItsTimeAndLeavesTheObject) {
  Node* n = scene->createNode("Fresh");
  n->tag = "Enemy";
  auto* delay = n->addComponent<DelayUncut>();
  delay->t = 0.5f;
  // At 60 frames a second, 29 frames are about 0.48 s and the three more make about 0.53 s, on
  // either side of the 0.5 s delay.
  frames(29);
  EXPECT_EQ(n->tag, "Enemy");
  frames(3);
  EXPECT_EQ(n->tag, "Untagged");
  EXPECT_EQ(n->getComponent<DelayUncut>(), nullptr);
  EXPECT_FALSE(n->destroyPending());
}

}  // namespace
}  // namespace arc::test
