// The layer collision matrix: its settings file, and what the world makes of it.
#include <nlohmann/json.hpp>

#include "platform/physics/BulletParts.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace arc::test {
namespace {

using nlohmann::json;

// A pair named in one row holds in both directions, so meets() gives the same answer whichever
// layer comes first.
TEST(LayerMatrixFile, ARowListsWhatItMeetsAndEitherSideMakesThePair) {
  LayerMatrix m;
  std::string error;
  ASSERT_TRUE(parseLayerMatrix(json::parse(R"({"layerCollisions": {"0": [0, 8], "13": [0]}})"),
                               "p.json", m, error))
      << error;
  EXPECT_TRUE(m.meets(0, 8));
  EXPECT_TRUE(m.meets(8, 0));   // named in row 0 only
  EXPECT_TRUE(m.meets(13, 0));  // named in both
  EXPECT_FALSE(m.meets(8, 8));
  EXPECT_FALSE(m.meets(8, 13));
  EXPECT_EQ(m.row(5), 0u);  // no row names it
  // Row 0 carries bit 13 although its own list is [0, 8], because row 13 names 0. The bits add up
  // to 1 + 256 + 8192 = 8449.
  EXPECT_EQ(m.row(0), (1u << 0) | (1u << 8) | (1u << 13));
}

TEST(LayerMatrixFile, BadDataNamesTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // The cases work inwards: the root, the missing or mistyped table, row keys that are not numbers
  // from 0 to 31, and then single entries. Entries are named by zero-based position, so the 40 in
  // [0, 40] is reported as [1].
  const Case cases[] = {
      {R"([1, 2])", "(root)"},
      {R"({})", "layerCollisions"},
      {R"({"layerCollisions": [0]})", "layerCollisions"},
      {R"({"layerCollisions": {"x": [0]}})", "layerCollisions.x"},
      {R"({"layerCollisions": {"32": [0]}})", "layerCollisions.32"},
      {R"({"layerCollisions": {"-1": [0]}})", "layerCollisions.-1"},
      {R"({"layerCollisions": {"4": 0}})", "layerCollisions.4"},
      {R"({"layerCollisions": {"4": [0, 40]}})", "layerCollisions.4[1]"},
      {R"({"layerCollisions": {"4": ["0"]}})", "layerCollisions.4[0]"},
      {R"({"layerCollisions": {"4": [1.5]}})", "layerCollisions.4[0]"},
  };
  for (const Case& c : cases) {
    LayerMatrix m = LayerMatrix::none();
    std::string error;
    EXPECT_FALSE(parseLayerMatrix(json::parse(c.text), "settings/p.json", m, error)) << c.text;
    // rfind with start position 0 can match only at the very front, so this requires the message
    // to begin with the file, then the field.
    EXPECT_EQ(error.rfind(std::string("settings/p.json: ") + c.field + ":", 0), 0u)
        << c.text << " -> " << error;
    // The first entry of [0, 40] is valid, so a parser that wrote into the matrix as it went would
    // leave a trace here.
    EXPECT_EQ(m, LayerMatrix::none()) << "a bad file leaves the matrix alone: " << c.text;
  }
  std::string error;
  EXPECT_FALSE(loadPhysicsSettings("/nonexistent/physics.json", error));
  EXPECT_NE(error.find("/nonexistent/physics.json"), std::string::npos) << error;
}

// Layers 5 and 6 do not meet; 5 meets 7 and itself.
class LayerMatrixWorld : public PhysicsTest {
 protected:
  // Starts from an empty matrix, so the pairs set here are the only ones that meet. Layers not
  // mentioned, such as 9, meet nothing.
  void SetUp() override {
    LayerMatrix m = LayerMatrix::none();
    m.set(5, 7, true);
    m.set(5, 5, true);
    m.set(6, 6, true);
    Physics::setLayerCollisions(m);
  }
  // The matrix is set through Physics and not through this test's engine, so a default one is put
  // back for the tests that follow.
  void TearDown() override { Physics::setLayerCollisions(LayerMatrix()); }
  // Counts pairs in Bullet's own cache, which shows whether the filter stopped a pair from being
  // made or merely kept its events quiet.
  int pairs() {
    return scene().system<PhysicsWorld>().bullet().getPairCache()->getNumOverlappingPairs();
  }
};

TEST_F(LayerMatrixWorld, BodiesPassThroughLayersTheyDoNotMeetAndLandOnOnesTheyDo) {
  box("ghostFloor", {0, -0.5f, 0}, {20, 1, 20}, 6);
  box("floor", {0, -3.5f, 0}, {20, 1, 20}, 7);
  Node* crate = box("crate", {0, 1, 0}, {1, 1, 1}, 5);
  crate->addComponent<RigidBody>();
  auto* log = crate->addComponent<ContactLog>();
  // The upper floor's top is at 0 and the lower one's at -3, so a crate of height 1 comes to rest
  // at -3 + 0.5 = -2.5. The fall of 3.5 m takes about 0.85 s of the 2.5 s run.
  frames(150);
  EXPECT_NEAR(crate->position().y, -2.5f, 0.05f);
  EXPECT_EQ(log->events, (std::vector<std::string>{"hit:floor"}));
}

TEST_F(LayerMatrixWorld, TriggersMakeNoPairWithLayersOutsideTheirRow) {
  Node* zone = box("zone", {0, 0, 0}, {2, 2, 2}, 6, true);
  auto* zoneLog = zone->addComponent<ContactLog>();
  Node* part = box("part", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5);
  part->addComponent<RigidBody>()->setKinematic(true);
  frames(3);
  EXPECT_EQ(pairs(), 0) << "the broadphase made a pair the matrix rules out";
  EXPECT_TRUE(zoneLog->events.empty());

  // Moving the part to a layer the zone meets makes the pair at the next step.
  part->setLayer(6);
  frames(2);
  // One pair, between the zone and the part: the same two shapes in the same place, now that both
  // are on layer 6.
  EXPECT_EQ(pairs(), 1);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:part"}));
}

TEST_F(LayerMatrixWorld, ChangingTheMatrixRefiltersTheWorldAndQueriesIgnoreIt) {
  Node* zone = box("zone", {0, 0, 0}, {2, 2, 2}, 6, true);
  auto* zoneLog = zone->addComponent<ContactLog>();
  Node* part = box("part", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5);
  part->addComponent<RigidBody>()->setKinematic(true);
  box("loner", {0, 0, 5}, {1, 1, 1}, 9);  // no row names layer 9
  frames(2);
  EXPECT_TRUE(zoneLog->events.empty());

  RaycastHit hit;
  // Queries go by their own mask alone. The ray meets the face at z = 5.5 after 4.5 m, although
  // layer 9 meets nothing in the matrix.
  EXPECT_TRUE(Physics::raycast(Ray{{0, 0, 10}, {0, 0, -1}}, hit, 20, 1u << 9));
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 0.1f, 1u << 5).size(), 1u);

  // Edits a copy, which takes effect only once it is handed back.
  LayerMatrix m = Physics::layerCollisions();
  m.set(5, 6, true);
  Physics::setLayerCollisions(m);
  // Neither node moves after the change, so the enter can come only from the world filtering
  // shapes again that already overlap.
  frames(2);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:part"}));
}

TEST_F(LayerMatrixWorld, ShapesOfOneBodyOnLayersThatDoNotMeetRaiseNoEvents) {
  // The zone spans -2 to 2 on each axis and holds both shapes. They share one body, so a filter
  // that looked at the body as a whole would let "doesNot" through along with "meets".
  Node* zone = box("zone", {0, 0, 0}, {4, 4, 4}, 6, true);
  auto* zoneLog = zone->addComponent<ContactLog>();
  Node* root = scene().createNode("root");
  root->addComponent<RigidBody>()->setKinematic(true);
  box("meets", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 6)->setParent(root);
  box("doesNot", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 5)->setParent(root);
  frames(2);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:meets"}));
}

}  // namespace
}  // namespace arc::test
