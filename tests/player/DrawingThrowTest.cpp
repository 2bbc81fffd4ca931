// After the stroke: thinning the markers to ten, the throw sequence (stroke order, skips, the
// rate, the arc from the marker's place on the screen) and whole strokes driven by the pointer.
#include <algorithm>
#include <string>

#include "game/GameModule.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "tests/player/DrawingFixture.h"

namespace arc::test {
namespace {

class DrawingThrowTest : public DrawingFixture {
 protected:
  std::vector<Node*> carriers;  // the pool in its order before any throw

  void rememberPool() {
    frames(1);  // the pool fills before the first frame
    carriers.clear();
    for (const auto& c : pool->children())
      carriers.push_back(c.get());
  }
  ShurikenController* shurikenOf(Node* carrier) const {
    return carrier->getComponentInChildren<ShurikenController>(true);
  }
  // Carriers are thrown in pool order and never come back within a test, so the thrown ones
  // are the first carriers whose flight distance has been set.
  std::vector<float> thrownDistances() const {
    std::vector<float> out;
    for (Node* c : carriers) {
      const float d = shurikenOf(c)->dis;
      if (d == 0) break;
      out.push_back(d);
    }
    return out;
  }

  // A marker riding on a plain target (or in the air), appended as the stroke would.
  Node* addMarker(Vec3 at, bool inAir = false) {
    Node* anchor = nullptr;
    if (!inAir) anchor = addBody(14, at, 0.1f);
    Node* m = scene->createNode("Target", anchor);
    m->setPosition(at);
    player->drawingModeTargets.emplace_back(m);
    player->drawingModeRoots.emplace_back(anchor ? anchor : m);
    return m;
  }
  void startThrowing() {
    player->aiming = true;
    player->shooting = true;
    player->startSequence(player->ShootAtTargetsDrawingMode());
  }
};

// Kinds: E on an enemy part, A in the air, G on the ground, P on a prop, X destroyed.
TEST_F(DrawingThrowTest, CleanUpThinsAirThenGroundThenPropMarkersFromTheEnd) {
  struct Case {
    std::string before, after;
  };
  const Case cases[] = {
      {"EAEAAEAEAAEEEE", "EAEAEEEEEE"},  // 14 with 6 in the air: the last four air ones go
      {"GAPGAPEEEEEE", "GPGPEEEEEE"},
      {"GAPGAPEEEEEEE", "GPPEEEEEEE"},
      {"PPPPEEEEEEEE", "PPEEEEEEEE"},
      {"EEEEEEEEEEEA", "EEEEEEEEEEE"},  // enemy markers are never thinned
      {"AAAAAAAAAA", "AAAAAAAAAA"},     // ten is not too many
      {"XAAAAAAAAAA", "XAAAAAAAAA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    buildDrawer();
    Node* ground = addWall(0, Vec3(0, -0.5f, 20), Vec3(1, 1, 1));
    Node* prop = addWall(10, Vec3(5, 0, 20), Vec3(1, 1, 1));
    Node* part = addBody(8, Vec3(-5, 0, 20), 0.2f);
    std::vector<Ref<Node>> made;
    for (char kind : c.before) {
      Node* parent = kind == 'G' ? ground : kind == 'P' ? prop : kind == 'E' ? part : nullptr;
      Node* m = scene->createNode(std::string(1, kind), parent);
      Node* root = scene->createNode(std::string(1, kind));  // the roots say the kind too
      player->drawingModeTargets.emplace_back(m);
      player->drawingModeRoots.emplace_back(root);
      made.emplace_back(m);
      if (kind == 'X') scene->destroy(m);
    }
    frames(1);
    player->CleanUpList();
    std::string targets, roots;
    for (size_t i = 0; i < player->drawingModeTargets.size(); ++i) {
      targets += player->drawingModeTargets[i] ? player->drawingModeTargets[i]->name : "X";
      roots += player->drawingModeRoots[i]->name;
    }
    EXPECT_EQ(targets, c.after);
    EXPECT_EQ(roots, c.after) << "both lists lose the same entries";
    frames(1);
    size_t alive = 0;
    for (const Ref<Node>& m : made)
      alive += m ? 1 : 0;
    EXPECT_EQ(alive, c.after.size() - size_t(std::count(c.after.begin(), c.after.end(), 'X')))
        << "thinned markers are destroyed";
  }
}

// Expected values worked out by hand from the camera's 60° view on the 1080 × 1920 screen.
TEST_F(DrawingThrowTest, EachThrowBendsTowardTheMarkersPlaceOnTheScreen) {
  struct Case {
    const char* name;
    Vec3 at;
    bool inAir;
    float xOffset, yOffset, dis, maxOffset, arcLength, angle;
    Vec2 previewBend;  // the bend the preview shuriken points along, even for an air marker
  };
  const Case cases[] = {
      {"up and right, within reach",
       {0.1f, 1.6f, 10},
       false,
       0.184752f,
       0.083138f,
       10.001f,
       0.400040f,
       10.023081f,
       0.182486f,
       {0.184752f, 0.083138f}},
      {"far off centre, held to the reach",
       {2, 3.5f, 10},
       false,
       0.362307f,
       0.163038f,
       10.392305f,
       0.415692f,
       10.435606f,
       0.354198f,
       {0.362307f, 0.163038f}},
      {"down and left: bends only upward",
       {-0.3f, 1.0f, 8},
       false,
       -0.234071f,
       0,
       8.021222f,
       0.320849f,
       8.054644f,
       -0.373939f,
       {-0.234071f, 0}},
      {"in the air: straight",
       {0.1f, 1.6f, 10},
       true,
       0,
       0,
       10.001f,
       0.400040f,
       10.023081f,
       0.182486f,
       {0.184752f, 0.083138f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildDrawer();
    rememberPool();
    addMarker(c.at, c.inAir);
    startThrowing();  // the first throw leaves at once

    ShurikenController* s = shurikenOf(carriers[0]);
    ASSERT_TRUE(s->thrown);
    EXPECT_NEAR(s->xOffset, c.xOffset, 1e-4f);
    EXPECT_NEAR(s->yOffset, c.yOffset, 1e-4f);
    EXPECT_NEAR(s->dis, c.dis, 1e-4f);
    EXPECT_NEAR(s->maxOffset, c.maxOffset, 1e-5f);
    EXPECT_NEAR(s->arcLength, c.arcLength, 1e-4f);
    EXPECT_NEAR(s->currentAngle, c.angle, 1e-4f);
    EXPECT_NEAR(player->shuriken_angle, c.angle, 1e-4f);

    // The line faces the marker; the preview points a tenth of the way along the bent arc and
    // is rolled by the throw's angle.
    const Vec3 toMarker = c.at - kEye;
    EXPECT_NEAR(angleBetween(lineNode->forward(), toMarker), 0, 0.01f);
    const Vec3 tenth = lineNode->transformPoint(
        Vec3(c.previewBend.x * 0.309017f, c.previewBend.y * 0.309017f, c.dis * 0.1f));
    const Quat expected = lookRotation(tenth - kEye) * fromEuler(0, 0, c.angle);
    EXPECT_NEAR(angleBetween(preview->rotation(), expected), 0, 0.02f);
  }
}

TEST_F(DrawingThrowTest, MarkersAreThrownAtInStrokeOrderUnlessSkipped) {
  struct Marker {
    Vec3 at;
    bool destroyed = false;
  };
  struct Case {
    const char* name;
    std::vector<Marker> markers;
    bool ignoreFirst, levelActive;
    std::vector<float> thrown;  // distances, in throw order
  };
  const Case cases[] = {
      {"stroke order", {{{0, 1.5f, 10}}, {{0, 1.5f, 6}}, {{0, 1.5f, 8}}}, false, true, {10, 6, 8}},
      {"too near the hand", {{{0, 1.5f, 0.3f}}, {{0, 1.5f, 5}}}, false, true, {5}},
      {"more than 60 degrees off", {{{6, 1.5f, 3}}, {{5, 1.5f, 10}}}, false, true, {11.180340f}},
      {"ground start with others", {{{0, 1.5f, 4}}, {{0, 1.5f, 6}}}, true, true, {6}},
      {"ground start alone", {{{0, 1.5f, 4}}}, true, true, {4}},
      {"destroyed before its turn", {{{0, 1.5f, 4}, true}, {{0, 1.5f, 6}}}, false, true, {6}},
      {"level over", {{{0, 1.5f, 4}}, {{0, 1.5f, 6}}}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildDrawer();
    rememberPool();
    std::vector<Ref<Node>> markers;
    for (const Marker& m : c.markers) {
      markers.emplace_back(addMarker(m.at));
      if (m.destroyed) scene->destroy(markers.back()->parent());
    }
    frames(1);
    SceneController::levelActive = c.levelActive;
    player->ignoreFirst = c.ignoreFirst;
    startThrowing();
    if (!c.levelActive) {
      EXPECT_FALSE(player->shooting) << "nothing to wait for";
    }
    frames(60);
    SceneController::levelActive = true;

    const std::vector<float> thrown = thrownDistances();
    ASSERT_EQ(thrown.size(), c.thrown.size());
    for (size_t i = 0; i < thrown.size(); ++i)
      EXPECT_NEAR(thrown[i], c.thrown[i], 1e-4f) << "throw " << i;
    // The sequence has ended and left the player ready for a new stroke.
    EXPECT_FALSE(player->shooting);
    EXPECT_FALSE(player->aiming);
    EXPECT_TRUE(player->drawingModeTargets.empty());
    EXPECT_TRUE(player->drawingModeRoots.empty());
    EXPECT_EQ(player->raycastsSinceLastShot, 50);
    EXPECT_FALSE(player->ignoreFirst);
    EXPECT_TRUE(player->readyToShoot) << "the cool-down is over";
    for (const Ref<Node>& m : markers)
      EXPECT_FALSE(m) << "no marker outlives its stroke";
  }
}

TEST_F(DrawingThrowTest, ThrowsComeAtTwoThirdsOfTheCoolDown) {
  rememberPool();
  for (float z : {4.f, 5.f, 6.f, 7.f, 8.f})
    addMarker(Vec3(0, 1.5f, z));
  std::vector<int> throwFrames;
  size_t seen = 0;
  startThrowing();
  for (int f = 0; f < 80; ++f) {
    for (; seen < thrownDistances().size(); ++seen)
      throwFrames.push_back(f);
    frames(1);
  }
  ASSERT_EQ(throwFrames.size(), 5u);
  EXPECT_EQ(throwFrames[0], 0);
  // 0.25 / 1.5 s apart: ten frames of 1/60 s, one more where the float sum falls short.
  for (size_t i = 1; i < throwFrames.size(); ++i) {
    EXPECT_GE(throwFrames[i] - throwFrames[i - 1], 10);
    EXPECT_LE(throwFrames[i] - throwFrames[i - 1], 11);
  }
}

TEST_F(DrawingThrowTest, AStrokeAcrossTwoBarrelsThrowsAtBothThenEnds) {
  rememberPool();
  Node* left = addBarrel(Vec3(-1, 1.5f, 6));
  Node* right = addBarrel(Vec3(1, 1.5f, 9));
  drawThrough({pixelOf(left->position()), pixelOf(right->position())});
  ASSERT_EQ(markerCount(), 2u);
  EXPECT_EQ(marker(0)->parent(), left);
  EXPECT_EQ(marker(1)->parent(), right);
  releaseAt(pixelOf(right->position()));
  EXPECT_TRUE(player->shooting);
  EXPECT_TRUE(player->aiming);

  // A new press while the throws go on starts no stroke.
  point(PointerEvent::Type::Press, pixelOf(left->position()));
  frames(2);
  point(PointerEvent::Type::Release, pixelOf(left->position()));
  frames(30);
  const std::vector<float> thrown = thrownDistances();
  ASSERT_EQ(thrown.size(), 2u);
  EXPECT_NEAR(thrown[0], distance(kEye, left->position()), 0.6f);
  EXPECT_NEAR(thrown[1], distance(kEye, right->position()), 0.6f);
  EXPECT_FALSE(player->shooting);
  EXPECT_FALSE(player->aiming);
}

TEST_F(DrawingThrowTest, AStrokeStartedOnTheGroundDoesNotThrowAtItsStart) {
  rememberPool();
  addWall(0, Vec3(0, -0.5f, 20), Vec3(60, 1, 60));
  Node* barrel = addBarrel(Vec3(0, 1.5f, 8));
  drawThrough({pixelAtFraction({0.5f, 0.3f}), pixelOf(barrel->position())});
  ASSERT_EQ(markerCount(), 2u);
  EXPECT_TRUE(player->ignoreFirst);
  releaseAt(pixelOf(barrel->position()));
  frames(30);
  const std::vector<float> thrown = thrownDistances();
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_NEAR(thrown[0], 7.5f, 0.05f) << "only the barrel";
}

TEST_F(DrawingThrowTest, ThePlayerPrefabSetToDrawingModeThrowsAtAStrokedBarrel) {
  registerAllComponents();
  Assets::instance().setRoot(ARC_ASSET_DIR);
  scene = &engine.resetScene();
  engine.input.reset();
  const nlohmann::json doc = {
      {"nodes",
       {{{"prefab", "prefabs/player.json"},
         {"overrides",
          {{"Player:PlayerController",
            {{"drawingControls", true}, {"trajectoryControls", false}}}}}}}}};
  ASSERT_EQ(loadSceneJson(doc, "drawing-test", *scene), "");
  frames(1);
  PlayerController* pc = scene->findFirst<PlayerController>();
  ASSERT_TRUE(pc && pc->drawingControls && !pc->trajectoryControls);
  const Camera* camera = Camera::main();
  ASSERT_TRUE(camera);
  const Vec3 ahead = camera->node().position() + camera->node().forward() * 8.0f;
  Node* barrel = addBarrel(ahead);
  const size_t pooled = pc->poolHolder->childCount();

  drawThrough({pixelOf(ahead), pixelOf(ahead + Vec3(0, 0.2f, 0))});
  ASSERT_EQ(pc->drawingModeTargets.size(), 1u);
  EXPECT_EQ(pc->drawingModeTargets[0]->parent(), barrel);
  releaseAt(pixelOf(ahead));
  EXPECT_EQ(pc->poolHolder->childCount(), pooled - 1);
  EXPECT_TRUE(runUntil([&] { return !pc->shooting; }, 120));
  EXPECT_FALSE(pc->aiming);
}

}  // namespace
}  // namespace arc::test
