/*
 * Exercises the scene through a real Engine: hook scheduling, cloning, deferred destruction,
 * reparenting, transform versions, scene reloads, lookups and operations called by name. Most
 * tests build their own engine, change nodes directly, advance frames with step and then look at
 * Refs or at the order of hook calls. That order is written to one static journal which outlives a
 * test, so the tests that read it clear it first.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Clone.h"
#include "platform/core/Engine.h"

namespace arc {
namespace {

using test::Holder;
using test::journal;
using test::Recorder;
using test::Ticker;

constexpr float kDt = 1.0f / 60.0f;

// The type info must reflect what a class really overrides: Ticker has update alone and Holder has
// no hooks, so neither may be scheduled for more than that.
TEST(Scene, OnlyOverriddenHooksAreScheduled) {
  const TypeInfo& t = Ticker::staticType();
  EXPECT_TRUE(t.has(kHookUpdate));
  EXPECT_FALSE(t.has(kHookLateUpdate));
  EXPECT_FALSE(t.has(kHookStart));
  EXPECT_FALSE(Holder::staticType().has(kHookUpdate));
  EXPECT_TRUE(Recorder::staticType().has(kHookLateUpdate));
}

// References to nodes or components inside the template must point at their counterparts in the
// copy, while a reference to something outside it keeps its target. The template stands alone and
// belongs to no scene.
TEST(Scene, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
  Engine engine;
  Node outside("outside");
  Node tmpl("enemy");
  auto* a = tmpl.addChild(std::make_unique<Node>("a"));
  auto* b = tmpl.addChild(std::make_unique<Node>("b"));
  tmpl.addChild(std::make_unique<Node>("c"));
  auto* h = tmpl.addComponent<Holder>();
  auto* hb = b->addComponent<Holder>();
  h->target = a;
  h->peer = hb;
  h->items = {Ref<Node>(b), Ref<Node>(&outside)};
  h->count = 7;
  // Holder does not reflect this field, so the copy must show the default 0 and not 99.
  h->runtimeOnly = 99;
  // A reference from a child back up to the template's root. It must become the root of the copy,
  // so remapping has to include the root itself and not just its descendants.
  hb->target = &tmpl;

  Node* copy = engine.scene().instantiate(tmpl, Vec3(1, 2, 3), kIdentity);
  ASSERT_EQ(copy->childCount(), 3u);
  EXPECT_EQ(copy->child(0)->name, "a");
  EXPECT_EQ(copy->child(1)->name, "b");
  EXPECT_EQ(copy->child(2)->name, "c");
  auto* ch = copy->getComponent<Holder>();
  ASSERT_NE(ch, h);
  EXPECT_EQ(ch->count, 7);
  EXPECT_EQ(ch->runtimeOnly, 0);
  EXPECT_EQ(ch->target.get(), copy->child(0));
  EXPECT_EQ(ch->peer.get(), copy->child(1)->getComponent<Holder>());
  EXPECT_EQ(ch->items[0].get(), copy->child(1));
  EXPECT_EQ(ch->items[1].get(), &outside);
  EXPECT_EQ(copy->child(1)->getComponent<Holder>()->target.get(), copy);
  EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
  // The template is untouched.
  EXPECT_EQ(h->target.get(), a);
}

// destroy only marks the object. Refs keep reading it as present until step finishes the frame, so
// code that runs later in the same frame can still use it.
TEST(Scene, DestroyedObjectReadsAbsentAtEndOfFrameNotBefore) {
  Engine engine;
  Node* n = engine.scene().createNode("victim");
  auto* h = n->addComponent<Holder>();
  Ref<Node> rn(n);
  Ref<Holder> rh(h);
  engine.scene().destroy(n);
  EXPECT_TRUE(rn);  // still there for the rest of the frame
  EXPECT_TRUE(rh);
  EXPECT_TRUE(n->destroyPending());
  engine.step(kDt);
  EXPECT_FALSE(rn);
  EXPECT_FALSE(rh);
  EXPECT_EQ(engine.scene().findByName("victim"), nullptr);
}

TEST(Scene, DestroyComponentLeavesNode) {
  Engine engine;
  Node* n = engine.scene().createNode("n");
  auto* t = n->addComponent<Ticker>();
  // The raw pointer t dangles once the component is freed, so its end is checked through this Ref.
  // The node pointer stays valid because just the component is destroyed.
  Ref<Ticker> rt(t);
  engine.step(kDt);
  EXPECT_EQ(t->ticks, 1);
  engine.scene().destroy(t);
  engine.step(kDt);
  EXPECT_FALSE(rt);
  EXPECT_EQ(n->getComponent<Ticker>(), nullptr);
  EXPECT_EQ(n->components().size(), 0u);
}

TEST(Scene, ComponentAndItsNodeDestroyedInOneFrameAreFreedOnce) {
  // Either order, with the node itself or an ancestor going: the component goes with its node.
  for (bool componentFirst : {true, false})
    for (bool viaParent : {false, true}) {
      Engine engine;
      Node* parent = engine.scene().createNode("parent");
      Node* n = parent->addChild(std::make_unique<Node>("n"));
      auto* t = n->addComponent<Ticker>();
      Ref<Ticker> rt(t);
      Ref<Node> rn(n);
      // With viaParent the node itself is not queued; it goes because its ancestor does. The
      // component request must then cope with an owner that disappears through the parent.
      Node* doomed = viaParent ? parent : n;
      if (componentFirst) engine.scene().destroy(t);
      engine.scene().destroy(doomed);
      if (!componentFirst) engine.scene().destroy(t);
      engine.step(kDt);
      EXPECT_FALSE(rt);
      EXPECT_FALSE(rn);
    }
}

// The leaf is queued itself and also lies below the queued top, with an unqueued node between
// them. Whichever request comes first, the leaf must not be freed a second time.
TEST(Scene, NodeAndItsDescendantDestroyedInOneFrameAreFreedOnce) {
  for (bool ancestorFirst : {true, false}) {
    Engine engine;
    Node* top = engine.scene().createNode("top");
    Node* mid = top->addChild(std::make_unique<Node>("mid"));
    Node* leaf = mid->addChild(std::make_unique<Node>("leaf"));
    Ref<Node> rtop(top), rleaf(leaf);
    if (ancestorFirst) engine.scene().destroy(top);
    engine.scene().destroy(leaf);
    if (!ancestorFirst) engine.scene().destroy(top);
    engine.step(kDt);
    EXPECT_FALSE(rtop);
    EXPECT_FALSE(rleaf);
    EXPECT_TRUE(engine.scene().roots().empty());
  }
}

// Destroys the node's parent from its own destroy hook.
class ParentKiller : public Component {
  ARC_COMPONENT(ParentKiller)
  void onDestroy() override {
    journal().push_back("killer.destroy");
    // This runs while the child is already being torn down. The parent's destruction reaches the
    // same child again, which must not run its hooks twice.
    scene()->destroy(node().parent());
  }
};

TEST(Scene, ADestroyHookThatDestroysAnAncestorRunsOnce) {
  Engine engine;
  journal().clear();
  Node* parent = engine.scene().createNode("parent");
  Node* child = engine.scene().createNode("child", parent);
  child->addComponent<ParentKiller>();
  child->addComponent<Recorder>()->label = "c";
  Ref<Node> rp(parent);
  engine.step(kDt);
  // The first step has already written awake, enable and start, so clearing here leaves just the
  // frame in which the child is destroyed.
  journal().clear();
  engine.scene().destroy(child);
  engine.step(kDt);
  // The parent was queued from inside a destroy hook, yet it is gone after the same step, so
  // requests made during teardown are not left for the next frame.
  EXPECT_FALSE(rp);
  // Destruction comes after late update, so the doomed node still gets its full frame. Components
  // are torn down one after another in the order they were added, which puts the killer's destroy
  // before the recorder's disable.
  std::vector<std::string> expected = {"c.update", "c.late", "killer.destroy", "c.disable",
                                       "c.destroy"};
  EXPECT_EQ(journal(), expected);
}

// Spawns a Recorder in its update; the new one must start before its first update, next frame.
class Spawner : public Component {
  ARC_COMPONENT(Spawner)
  bool done = false;
  void update() override {
    // Logged before the early return, so the journal shows this component's place in the update
    // order in both frames.
    journal().push_back("spawner.update");
    if (done) return;
    done = true;
    Node* n = scene()->createNode("spawned");
    // awake and enable have already run inside addComponent, so they are logged under the default
    // label "r" and the later hooks under "late".
    n->addComponent<Recorder>()->label = "late";
  }
};

TEST(Scene, HookOrderAndStartBeforeFirstUpdateOfMidFrameCreation) {
  Engine engine;
  journal().clear();
  Node* n = engine.scene().createNode("a");
  auto* r = n->addComponent<Recorder>();
  r->label = "a";  // label set after awake: the awake line says "r"
  n->addComponent<Spawner>();
  engine.step(kDt);
  engine.step(kDt);
  // In the first frame "a" gets its late update but the spawned recorder does not: a component
  // that has not started gets no late update either.
  std::vector<std::string> expected = {
      "r.awake", "r.enable", "a.start", "a.update", "spawner.update",
      // created mid-frame: awake + enable at once (label set after), no start this frame
      "r.awake", "r.enable", "a.late",
      // next frame: start before the first update
      "late.start", "a.update", "spawner.update", "late.update", "a.late", "late.late"};
  EXPECT_EQ(journal(), expected);
}

TEST(Scene, InactiveNodesGetNoHooksAndWakeOnActivation) {
  Engine engine;
  journal().clear();
  Node* parent = engine.scene().createNode("p");
  // The parent is switched off before the child exists, so the child's awake is held back. That is
  // why the journal says "c.awake" here and not "r.awake": the label is already set when awake
  // runs.
  parent->setActive(false);
  Node* child = engine.scene().createNode("c", parent);
  child->addComponent<Recorder>()->label = "c";
  engine.step(kDt);
  EXPECT_TRUE(journal().empty());
  parent->setActive(true);
  engine.step(kDt);
  std::vector<std::string> expected = {"c.awake", "c.enable", "c.start", "c.update", "c.late"};
  EXPECT_EQ(journal(), expected);
  journal().clear();
  parent->setActive(false);
  engine.step(kDt);
  // Switching off sends disable alone. No destroy may appear, because the component still exists
  // and can be enabled again.
  EXPECT_EQ(journal(), std::vector<std::string>{"c.disable"});
}

// The parent stands at (10,0,0) with a yaw of 90, so its +z points to world +x and its +x to world
// -z. The node at (10,0,5) is 5 along world +z from it, which is -5 on the parent's x axis.
TEST(Scene, ReparentKeepsWorldPlacementAndAppends) {
  Engine engine;
  Node* p = engine.scene().createNode("p");
  p->setPosition({10, 0, 0});
  p->setRotation(fromEuler(0, 90, 0));
  engine.scene().createNode("first", p);
  Node* n = engine.scene().createNode("n");
  n->setPosition({10, 0, 5});
  n->setParent(p, true);
  EXPECT_EQ(p->child(1), n);
  EXPECT_NEAR(glm::distance(n->position(), Vec3(10, 0, 5)), 0.0f, 1e-5f);
  // Parent's +z world is local... the local position is expressed in the turned frame.
  EXPECT_NEAR(glm::distance(n->localPosition(), Vec3(-5, 0, 0)), 0.0f, 1e-5f);
  n->setParent(nullptr, true);
  EXPECT_NEAR(glm::distance(n->position(), Vec3(10, 0, 5)), 0.0f, 1e-5f);
  EXPECT_EQ(n->parent(), nullptr);
  // Under the parent it already has: moves to the end and stays put in the world.
  n->setParent(p, true);
  // The children are now first, n, last. Setting the same parent again must move n behind last,
  // giving first, last, n.
  Node* last = engine.scene().createNode("last", p);
  n->setParent(p, true);
  EXPECT_EQ(p->child(1), last);
  EXPECT_EQ(p->child(2), n);
  EXPECT_EQ(n->parent(), p);
  EXPECT_NEAR(glm::distance(n->position(), Vec3(10, 0, 5)), 0.0f, 1e-5f);
}

// A change stops early at a subtree already marked and not looked at since; a look at a deep
// node (its version or its pose) must make the next change above it reach that node again.
TEST(Scene, EveryChangeAboveANodeAfterItWasReadReachesIt) {
  Engine engine;
  Node* root = engine.scene().createNode("root");
  Node* mid = engine.scene().createNode("mid", root);
  Node* leaf = engine.scene().createNode("leaf", mid);
  leaf->setLocalPosition({0, 0, 1});
  auto near = [](Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-5f; };

  root->setPosition({1, 0, 0});
  // Reading the version counts as a look at the leaf, so the next change of the root has to give
  // it a new one.
  const uint32_t before = leaf->transformVersion();
  root->setPosition({2, 0, 0});
  EXPECT_NE(leaf->transformVersion(), before);

  // Here the pose is read instead of the version. The leaf sits 1 along z from the root, so root
  // x=3 gives (3,0,1), and the next move must not return that stored value.
  root->setPosition({3, 0, 0});
  EXPECT_TRUE(near(leaf->position(), {3, 0, 1}));
  root->setPosition({4, 0, 0});
  EXPECT_TRUE(near(leaf->position(), {4, 0, 1}));

  // Only a sibling looked at between two changes: the leaf's recorded version still moves on.
  const uint32_t recorded = leaf->transformVersion();
  Node* sibling = engine.scene().createNode("sibling", mid);
  root->setPosition({5, 0, 0});
  // Reading the sibling needs the pose of mid, which they share, while the leaf stays marked and
  // unread. The change to mid on the next line must still reach the leaf and not stop short at
  // that mark.
  sibling->position();
  mid->setLocalPosition({0, 1, 0});
  EXPECT_NE(leaf->transformVersion(), recorded);
  EXPECT_TRUE(near(leaf->position(), {5, 1, 1}));
}

// Static storage belongs to the process and not to the scene, so a reload leaves it alone.
struct Statics {
  static inline int survived = 0;
};

class StaticWriter : public Component {
  ARC_COMPONENT(StaticWriter)
  void awake() override { ++Statics::survived; }
};

// awake of StaticWriter adds one per load, so the counter shows both that the static value
// survives and that components are created anew. The types are registered before the scene file
// that needs them is loaded.
TEST(Scene, ReloadKeepsStaticsAndRecreatesEverythingElse) {
  test::registerTestComponents();
  ComponentRegistry::instance().add<StaticWriter>();
  Engine engine;
  engine.buildScenes = {std::string(ARC_TEST_DATA) + "/reload.json"};
  ASSERT_EQ(engine.loadSceneNow(0), "");
  Node* first = engine.scene().findByName("Keeper");
  ASSERT_NE(first, nullptr);
  Ref<Node> old(first);
  // The first load has already run awake, so the counter is reset to make the two reloads read 1
  // and 2.
  Statics::survived = 0;
  engine.loadScene(0);
  EXPECT_TRUE(old);  // the load waits for the end of the frame
  engine.step(kDt);
  EXPECT_FALSE(old);
  EXPECT_EQ(Statics::survived, 1);
  EXPECT_NE(engine.scene().findByName("Keeper"), nullptr);
  engine.loadScene(0);
  engine.step(kDt);
  EXPECT_EQ(Statics::survived, 2);
}

// Node b sits below a, so the scene lookups must search beyond the roots, whereas find starts from
// the node it is called on.
TEST(Scene, FindsByTypeTagAndName) {
  Engine engine;
  Node* a = engine.scene().createNode("a");
  Node* b = engine.scene().createNode("b", a);
  b->tag = "Enemy";
  b->addComponent<Ticker>();
  Node* c = engine.scene().createNode("c");
  c->tag = "Enemy";
  c->setActive(false);
  EXPECT_EQ(engine.scene().findFirst<Ticker>(), b->getComponent<Ticker>());
  EXPECT_EQ(engine.scene().findWithTag("Enemy"), b);
  EXPECT_EQ(engine.scene().findAllWithTag("Enemy").size(), 1u);  // inactive c is skipped
  EXPECT_EQ(engine.scene().findByName("b"), b);
  EXPECT_EQ(a->find("b"), b);
  EXPECT_EQ(a->find("zzz"), nullptr);
}

// The Holder stands alone without node or scene, since operations need nothing but the object.
// Bump adds 1 and Add adds 5, giving 6; an unknown name yields an empty function.
TEST(Reflect, OperationsAreFoundByName) {
  Holder h;
  OpFn bump = findOperation(h, "Bump");
  ASSERT_TRUE(bump);
  bump({});
  OpArg five;
  five.kind = OpArg::Kind::Int;
  five.i = 5;
  findOperation(h, "Add")(five);
  EXPECT_EQ(h.count, 6);
  EXPECT_FALSE(findOperation(h, "Missing"));
}

}  // namespace
}  // namespace arc
