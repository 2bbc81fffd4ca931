/*
 * Casts rays and overlaps spheres into a small row of boxes and checks which nodes come back. Many
 * tests run without a single step, so they also show that a query brings the physics world up to
 * date with the nodes by itself. The tables vary one condition at a time, such as mask, trigger
 * mode, length or an edit to the scene, and use an empty name where nothing may be hit.
 */
#include <functional>
#include <string>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace arc::test {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  // Each box is 1 thick, so along the ray the trigger starts at z 2.5, the wall at 4.5 and the far
  // box at 39.5.
  void SetUp() override {
    // Along +z from the origin: a solid wall on layer 8 at z 5, a trigger on layer 9 at z 3.
    box("wall", {0, 0, 5}, {4, 4, 1}, 8);
    box("zone", {0, 0, 3}, {4, 4, 1}, 9, true);
    box("far", {0, 0, 40}, {4, 4, 1}, 0);
    Physics::setQueriesHitTriggers(true);
  }
  // The flag is set through Physics rather than the engine, and one test below changes it, so it
  // is put back here.
  void TearDown() override { Physics::setQueriesHitTriggers(true); }
};

struct RayCase {
  uint32_t mask;
  QueryTriggers triggers;
  // Makes a difference only in the rows that use QueryTriggers::UseGlobal.
  bool globalHitsTriggers;
  float maxDistance;
  const char* expected;  // node name or "" for no hit
};

TEST_F(QueryTest, RaycastHonoursMasksTriggerModesAndLength) {
  // The lengths sit on either side of a front face: the wall at 4.5 is out of reach at 4.0 and hit
  // at 4.6, and the far box at 39.5 is out of reach at 30.
  const RayCase cases[] = {
      {kAllLayers, QueryTriggers::Collide, true, Physics::kInfinity, "zone"},
      {kAllLayers, QueryTriggers::Ignore, true, Physics::kInfinity, "wall"},
      {kAllLayers, QueryTriggers::UseGlobal, true, Physics::kInfinity, "zone"},
      {kAllLayers, QueryTriggers::UseGlobal, false, Physics::kInfinity, "wall"},
      {1u << 8, QueryTriggers::Collide, true, Physics::kInfinity, "wall"},
      {1u << 9, QueryTriggers::Ignore, true, Physics::kInfinity, ""},
      {1u << 0, QueryTriggers::Collide, true, Physics::kInfinity, "far"},
      {1u << 0, QueryTriggers::Collide, true, 30.0f, ""},
      {1u << 8, QueryTriggers::Collide, true, 4.0f, ""},
      {1u << 8, QueryTriggers::Collide, true, 4.6f, "wall"},
      {0, QueryTriggers::Collide, true, Physics::kInfinity, ""},
  };
  for (const RayCase& c : cases) {
    Physics::setQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    // No step has run since SetUp placed the boxes, so the query itself must bring them into the
    // world.
    bool got = Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, c.maxDistance, c.mask, c.triggers);
    SCOPED_TRACE(std::string("mask ") + std::to_string(c.mask) + " expecting '" + c.expected + "'");
    ASSERT_EQ(got, std::string(c.expected) != "");
    if (got) {
      EXPECT_EQ(hit.node->name, c.expected);
    }
  }
}

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndBody) {
  Node* crate = box("crate", {3, 0, 0}, {1, 1, 1}, 4);
  auto* body = crate->addComponent<RigidBody>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit));
  // The crate spans x 2.5 to 3.5, so the ray stops at 2.5 on the face whose normal points back at
  // the origin.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(hit.collider, crate->getComponent<Collider>());
}

TEST_F(QueryTest, RaycastSeesTheLayerOfEachPartOfACompoundBody) {
  // The body's root is on layer 13; its child part on layer 8 belongs to the same body.
  Node* root = box("root", {0, 10, 0}, {1, 1, 1}, 13);
  root->addComponent<RigidBody>()->setKinematic(true);
  Node* part = box("part", {0, 10, 3}, {1, 1, 1}, 8);
  part->setParent(root);
  RaycastHit hit;
  // The ray passes through the root's box first, at distance 4.5, but must report the part behind
  // it at 7.5. The mask is judged by each shape's own layer, while the body returned is the shared
  // one on the root.
  ASSERT_TRUE(Physics::raycast(Ray{{0, 10, -5}, {0, 0, 1}}, hit, 100, 1u << 8));
  EXPECT_EQ(hit.node, part);
  EXPECT_EQ(hit.rigidbody, root->getComponent<RigidBody>());
  ASSERT_TRUE(Physics::raycast(Ray{{0, 10, -5}, {0, 0, 1}}, hit, 100, 1u << 13));
  EXPECT_EQ(hit.node, root);
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
  auto hits =
      Physics::raycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 100, kAllLayers, QueryTriggers::Collide);
  // SetUp creates the wall before the zone, so creation order would fail here; the distances are
  // 2.5, 4.5 and 39.5.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].node->name, "zone");
  EXPECT_EQ(hits[1].node->name, "wall");
  EXPECT_EQ(hits[2].node->name, "far");
}

struct OverlapCase {
  Vec3 center;
  float radius;
  uint32_t mask;
  QueryTriggers triggers;
  std::vector<std::string> expected;
};

TEST_F(QueryTest, OverlapSphereHonoursMasksAndTriggerModes) {
  // A sphere at z 4 has the trigger's back face (3.5) and the wall's front face (4.5) each 0.5
  // away. Radius 1 reaches both and 0.4 neither.
  const OverlapCase cases[] = {
      {{0, 0, 4}, 1.0f, kAllLayers, QueryTriggers::Collide, {"wall", "zone"}},
      {{0, 0, 4}, 1.0f, kAllLayers, QueryTriggers::Ignore, {"wall"}},
      {{0, 0, 4}, 1.0f, 1u << 9, QueryTriggers::Collide, {"zone"}},
      {{0, 0, 4}, 0.4f, kAllLayers, QueryTriggers::Collide, {}},  // gap between the two
      {{0, 0, 20}, 5.0f, kAllLayers, QueryTriggers::Collide, {}},
  };
  for (const OverlapCase& c : cases) {
    std::vector<Collider*> found = Physics::overlapSphere(c.center, c.radius, c.mask, c.triggers);
    std::vector<std::string> names;
    for (Collider* col : found)
      names.push_back(col->node().name);
    // Sorted so the test does not depend on the order in which overlapSphere returns its finds.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected) << "radius " << c.radius << " mask " << c.mask;
  }
}

TEST_F(QueryTest, QueriesSeeNodesMovedSinceTheLastStep) {
  Node* wall = scene().findByName("wall");
  wall->setPosition({50, 0, 5});
  RaycastHit hit;
  // The old place must be empty and the new one filled, with no step after the move.
  EXPECT_FALSE(Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, 10, 1u << 8));
  EXPECT_TRUE(Physics::raycast(Ray{{50, 0, 0}, {0, 0, 1}}, hit, 10, 1u << 8));
}

struct EditCase {
  const char* what;
  std::function<void(Node& wall)> edit;
  const char* expected;  // node hit after the edit, "" for none
};

// Each case queries, edits, queries again with no step between: the second query must see the
// edit although the first one already synced the world.
TEST_F(QueryTest, QueriesBetweenStepsSeeEveryEditSinceTheLastQuery) {
  const EditCase cases[] = {
      {"moved away", [](Node& w) { w.setPosition(w.position() + Vec3(0, 0, 40)); }, ""},
      {"scaled down",
       [](Node& w) {
         // The width shrinks from 2 to 0.2, so a ray 0.5 off centre passes beside the wall.
         w.setLocalScale({0.1f, 0.1f, 1});
       },
       ""},
      {"collider added in front",
       [this](Node& w) {
         box("front", w.position() - Vec3(0, 0, 3), {2, 2, 1}, 8);
       },
       "front"},
      {"collider disabled", [](Node& w) { w.getComponent<Collider>()->setEnabled(false); }, ""},
      {"node deactivated", [](Node& w) { w.setActive(false); }, ""},
      {"layer left the mask", [](Node& w) { w.setLayer(9); }, ""},
      {"made a trigger", [](Node& w) { w.getComponent<Collider>()->setTrigger(true); }, ""},
      {"kinematic move request",
       [](Node& w) { w.getComponent<RigidBody>()->movePosition(w.position() + Vec3(0, 0, 40)); },
       ""},
      {"body added on it", [](Node& w) { w.addComponent<RigidBody>()->setKinematic(true); },
       "wall"},
      {"parented under a body",
       [this](Node& w) {
         // The holder sits 20 higher and on layer 13, out of the ray's way and its mask. The wall
         // keeps its world position and should be hit as before, now with the holder's body.
         Node* holder = box("holder", w.position() + Vec3(0, 20, 0), {1, 1, 1}, 13);
         holder->addComponent<RigidBody>()->setKinematic(true);
         w.setParent(holder);
       },
       "wall"},
  };
  // Walls from earlier cases are not removed, so each case gets its own lane, 10 further along x,
  // where they cannot be hit.
  float lane = 100;
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    lane += 10;
    Node* wall = box("wall", {lane, 0, 5}, {2, 2, 1}, 8);
    if (std::string(c.what) == "kinematic move request")
      wall->addComponent<RigidBody>()->setKinematic(true);
    // Aimed 0.5 off centre, inside the 2 wide wall but outside it once scaled down.
    Ray ray{{lane + 0.5f, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(ray, hit, 10, 1u << 8, QueryTriggers::Ignore));
    ASSERT_EQ(hit.node, wall);
    c.edit(*wall);
    bool got = Physics::raycast(ray, hit, 10, 1u << 8, QueryTriggers::Ignore);
    ASSERT_EQ(got, std::string(c.expected) != "");
    if (!got) continue;
    EXPECT_EQ(hit.node->name, c.expected);
    // This is null for the added front box, the wall's own body where one was added, and the
    // holder's body after parenting.
    EXPECT_EQ(hit.rigidbody, hit.node->getComponentInParent<RigidBody>());
    // A second kind of query at the hit point must see the edit too.
    EXPECT_FALSE(Physics::overlapSphere(hit.point, 0.05f, 1u << 8).empty());
  }
}

TEST_F(QueryTest, ClosestPointAndBoundsOfEachShape) {
  Node* b = box("b", {10, 0, 0}, {2, 2, 2});
  EXPECT_NEAR(
      glm::distance(b->getComponent<Collider>()->closestPoint({15, 0.5f, 0}), Vec3(11, 0.5f, 0)), 0,
      1e-4f);
  // A point inside the box comes back unchanged instead of being pushed to the surface.
  EXPECT_EQ(b->getComponent<Collider>()->closestPoint({10.2f, 0, 0}), Vec3(10.2f, 0, 0));
  Node* s = ball("s", {0, 10, 0}, 0.5f);
  // Node scale applies to the radius: 0.5 becomes 1, which puts the top at y = 11, the bottom at 9
  // and the side at x = 1.
  s->setLocalScale(Vec3(2));
  EXPECT_NEAR(glm::distance(s->getComponent<Collider>()->closestPoint({0, 20, 0}), Vec3(0, 11, 0)),
              0, 1e-4f);
  Bounds bb = s->getComponent<Collider>()->bounds();
  EXPECT_NEAR(bb.min.y, 9, 1e-3f);
  EXPECT_NEAR(bb.max.x, 1, 1e-3f);
}

}  // namespace
}  // namespace arc::test
