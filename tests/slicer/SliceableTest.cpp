#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/slicer/MeshVolume.h"
#include "platform/slicer/SliceHandler.h"
#include "platform/slicer/SlicePending.h"
#include "platform/slicer/Sliceable.h"

namespace arc {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A behaviour with values and references, to see what the pieces carry.
class Marker : public Component {
  ARC_COMPONENT(Marker)
 public:
  int value = 0;
  Ref<Node> self;
  Ref<Node> elsewhere;
  int runtimeCount = 0;  // not reflected: starts fresh on copies
  void reflect(Reflector& r) override {
    r.field("value", value);
    r.field("self", self);
    r.field("elsewhere", elsewhere);
  }
};

struct SliceCall {
  Node* original;
  Node* negative;
  Node* positive;
};

// Records each notification; optionally frees the pieces or tries to cut the original again.
class Recorder : public Component, public SliceHandler {
  ARC_COMPONENT(Recorder)
 public:
  static std::vector<SliceCall>& calls() {
    static std::vector<SliceCall> c;
    return c;
  }
  bool releasePieces = false;
  bool recutOriginal = false;
  static bool recutResult;
  void reflect(Reflector& r) override {
    r.field("releasePieces", releasePieces);
    r.field("recutOriginal", recutOriginal);
  }
  void onSliced(Node& original, Node& negative, Node& positive) override {
    calls().push_back({&original, &negative, &positive});
    if (releasePieces) {
      SlicePending::release(negative);
      SlicePending::release(positive);
    }
    if (recutOriginal) recutResult = original.getComponent<Sliceable>()->cut({kUp, 0.2f}, 999);
  }
};
bool Recorder::recutResult = true;

struct Fixture : ::testing::Test {
  Engine engine;
  Scene& scene = engine.scene();
  Node* parent = nullptr;
  Node* other = nullptr;
  Node* part = nullptr;

  void SetUp() override {
    Recorder::calls().clear();
    parent = scene.createNode("body");
    parent->setPosition({1, 2, 3});
    parent->setEulerAngles({0, 90, 0});
    other = scene.createNode("other");
    part = scene.createNode("part", parent);
    part->setLocalPosition({0, 1, 0});
    part->tag = "3";
    part->setLayer(8);
    part->addComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(primitives::box());
    part->addComponent<Sliceable>();
    auto* m = part->addComponent<Marker>();
    m->value = 7;
    m->self = part;
    m->elsewhere = other;
    m->runtimeCount = 5;
    part->addComponent<Recorder>();
  }
  // A world plane through the part's centre along world x, shifted by `offset`.
  Plane planeThroughPart(float offset = 0) const {
    return Plane::fromPointNormal(part->position() + Vec3(offset, 0, 0), kRight);
  }
  std::vector<Node*> liveChildren(Node* n) const {
    std::vector<Node*> out;
    for (auto& c : n->children())
      if (!c->destroyPending()) out.push_back(c.get());
    return out;
  }
};

TEST_F(Fixture, CutMakesTwoPiecesCarryingCopiesAndTellsHandlers) {
  Node* cbNeg = nullptr;
  Node* cbPos = nullptr;
  size_t handlerCallsAtCallback = 0;
  Plane plane = planeThroughPart(0.2f);
  ASSERT_TRUE(part->getComponent<Sliceable>()->cut(plane, 1, [&](Node&, Node* n, Node* p) {
    cbNeg = n;
    cbPos = p;
    handlerCallsAtCallback = Recorder::calls().size();
  }));
  ASSERT_EQ(Recorder::calls().size(), 1u);
  const SliceCall& call = Recorder::calls()[0];
  EXPECT_EQ(call.original, part);
  EXPECT_EQ(handlerCallsAtCallback, 1u);
  EXPECT_EQ(cbNeg, call.negative);
  EXPECT_EQ(cbPos, call.positive);
  EXPECT_TRUE(part->destroyPending());

  std::vector<Node*> kids = liveChildren(parent);
  ASSERT_EQ(kids.size(), 2u);
  float volume = 0;
  for (Node* piece : {call.negative, call.positive}) {
    SCOPED_TRACE(piece == call.negative ? "negative" : "positive");
    EXPECT_EQ(piece->parent(), parent);
    EXPECT_EQ(piece->name, "part");
    EXPECT_EQ(piece->tag, "3");
    EXPECT_EQ(piece->layer(), 8);
    EXPECT_LT(glm::length(piece->position() - part->position()), 1e-5f);
    EXPECT_LT(angleBetween(piece->rotation(), part->rotation()), 1e-3f);
    auto* marker = piece->getComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value, 7);
    EXPECT_EQ(marker->self.get(), piece);
    EXPECT_EQ(marker->elsewhere.get(), other);
    EXPECT_EQ(marker->runtimeCount, 0);
    EXPECT_NE(piece->getComponent<Sliceable>(), nullptr);
    EXPECT_NE(piece->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(SlicePending::isPending(*piece));
    const MeshPtr& mesh = piece->getComponent<MeshFilter>()->mesh;
    ASSERT_TRUE(mesh);
    EXPECT_NE(mesh, part->getComponent<MeshFilter>()->mesh);
    int side = piece == call.negative ? -1 : 1;
    for (const Vec3& p : mesh->positions)
      EXPECT_GE(float(side) * plane.signedDistance(piece->transformPoint(p)), -1e-4f);
    volume += pieceVolume(*piece).volume;
  }
  EXPECT_NEAR(volume, 1.0f, 1e-4f);
  // The negative piece is the part left of the plane: 0.7 of the unit box.
  EXPECT_NEAR(pieceVolume(*call.negative).volume, 0.7f, 1e-4f);

  engine.step(kDt);
  EXPECT_EQ(parent->childCount(), 2u);  // the original is gone
  for (Node* piece : liveChildren(parent))
    EXPECT_FALSE(SlicePending::isPending(*piece));
}

TEST_F(Fixture, CallsThatDoNothing) {
  auto* sliceable = part->getComponent<Sliceable>();
  // A plane that misses: no pieces, the callback hears nulls, the id is not used up.
  bool heard = false;
  EXPECT_FALSE(sliceable->cut(planeThroughPart(3), 4, [&](Node&, Node* n, Node* p) {
    heard = n == nullptr && p == nullptr;
  }));
  EXPECT_TRUE(heard);
  EXPECT_FALSE(part->destroyPending());
  EXPECT_TRUE(Recorder::calls().empty());

  ASSERT_TRUE(sliceable->cut(planeThroughPart(), 4));
  // The original is destroyed: further calls do nothing.
  EXPECT_FALSE(sliceable->cut(planeThroughPart(0.1f), 5));
  Node* piece = Recorder::calls()[0].positive;
  auto* pieceCutter = piece->getComponent<Sliceable>();
  Plane across = Plane::fromPointNormal(piece->position(), kUp);
  // The piece's cut is still being finished.
  EXPECT_FALSE(pieceCutter->cut(across, 6));
  SlicePending::release(*piece);
  // Same id as the last cut applied: ignored; id 0 inside the minimum interval: held back.
  EXPECT_FALSE(pieceCutter->cut(across, 4));
  EXPECT_FALSE(pieceCutter->cut(across, 0));
  EXPECT_EQ(Recorder::calls().size(), 1u);
  // A new id cuts at once.
  EXPECT_TRUE(pieceCutter->cut(across, 6));
  EXPECT_EQ(Recorder::calls().size(), 2u);
}

TEST_F(Fixture, IdZeroWaitsForTheMinimumInterval) {
  ASSERT_TRUE(part->getComponent<Sliceable>()->cut(planeThroughPart(), 0));
  Node* piece = Recorder::calls()[0].negative;
  Plane across = Plane::fromPointNormal(piece->position(), kUp);
  engine.step(0.05f);
  EXPECT_FALSE(SlicePending::isPending(*piece));
  EXPECT_FALSE(piece->getComponent<Sliceable>()->cut(across, 0));
  engine.step(0.06f);
  ASSERT_GE(time().time, 0.1);
  EXPECT_TRUE(piece->getComponent<Sliceable>()->cut(across, 0));
}

TEST_F(Fixture, HandlersMayFreePiecesButNotRecutTheOriginal) {
  auto* handler = part->getComponent<Recorder>();
  handler->releasePieces = true;
  handler->recutOriginal = true;
  ASSERT_TRUE(part->getComponent<Sliceable>()->cut(planeThroughPart(), 1));
  EXPECT_FALSE(Recorder::recutResult);
  Node* piece = Recorder::calls()[0].negative;
  EXPECT_FALSE(SlicePending::isPending(*piece));
  // The copied handler on the piece has the same settings and hears the piece's own cut.
  EXPECT_TRUE(
      piece->getComponent<Sliceable>()->cut(Plane::fromPointNormal(piece->position(), kUp), 2));
  ASSERT_EQ(Recorder::calls().size(), 2u);
  EXPECT_EQ(Recorder::calls()[1].original, piece);
}

TEST_F(Fixture, ChildrenGoWithTheirSideAndScaleIsRespected) {
  part->setLocalScale({0.5f, 1, 2});
  Node* left = scene.createNode("left", part);
  left->setPosition(part->position() - Vec3(0.6f, 0, 0));
  Node* right = scene.createNode("right", part);
  right->setPosition(part->position() + Vec3(0.6f, 0, 0));
  Plane plane = planeThroughPart(0.5f);
  ASSERT_TRUE(part->getComponent<Sliceable>()->cut(plane, 1));
  const SliceCall& call = Recorder::calls()[0];
  EXPECT_EQ(left->parent(), call.negative);
  EXPECT_EQ(right->parent(), call.positive);
  for (Node* piece : {call.negative, call.positive}) {
    int side = piece == call.negative ? -1 : 1;
    const MeshPtr& mesh = piece->getComponent<MeshFilter>()->mesh;
    for (const Vec3& p : mesh->positions)
      EXPECT_GE(float(side) * plane.signedDistance(piece->transformPoint(p)), -1e-4f);
  }
  // World extent along x is 2 m (local z scaled 2 under a parent turned 90°); the plane is 0.5 m
  // off centre, so the positive piece holds a quarter of the volume.
  float total = pieceVolume(*call.negative).volume + pieceVolume(*call.positive).volume;
  EXPECT_NEAR(pieceVolume(*call.positive).volume / total, 0.25f, 1e-4f);
}

}  // namespace
}  // namespace arc
