// Drawing a stroke: even sampling along the finger's path, the markers each kind of target gets,
// the per-enemy cap, the fallback markers after an empty stretch, the trail, the numbered rings,
// and presses that the UI took.
#include <cmath>

#include "game/flow/SceneController.h"
#include "game/player/StrokeMarkers.h"
#include "platform/ui/Gui.h"
#include "tests/player/DrawingFixture.h"

namespace arc::test {
namespace {

class DrawingStrokeTest : public DrawingFixture {};

// With nothing in the world, the press itself leaves an air marker (the stroke starts after a
// long empty stretch) and every later sample is a miss, so the miss count is the sample count.
TEST_F(DrawingStrokeTest, TheStrokeIsSampledEveryHundredthOfTheScreen) {
  struct Case {
    const char* name;
    float screenK;
    std::vector<Vec2> moves;  // screen-fraction offsets from the press, one per frame
    int samples;
    Vec2 lastSample;  // offset of the last sampled point from the press
  };
  const Case cases[] = {
      {"up", 1, {{0, 0.205f}}, 20, {0, 0.20f}},
      {"sideways", 1, {{0.205f, 0}}, 20, {0.20f, 0}},
      {"diagonal", 1, {{0.123f, 0.164f}}, 20, {0.12f, 0.16f}},
      // Each frame samples on from where the finger was the frame before.
      {"over frames", 1, {{0, 0.05f}, {0, 0.105f}, {0, 0.205f}}, 20, {0, 0.205f}},
      {"below a step", 1, {{0, 0.006f}}, 0, {0, 0}},
      {"carried over", 1, {{0, 0.006f}, {0, 0.012f}}, 1, {0, 0.012f}},
      // A wider screen counts sideways movement double; samples then wait at the finger.
      {"wide screen sideways", 0.5f, {{0.1025f, 0}}, 20, {0.1025f, 0}},
      {"wide screen upward", 0.5f, {{0, 0.205f}}, 20, {0, 0.20f}},
  };
  const Vec2 start{0.5f, 0.6f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildDrawer();
    player->screenK = c.screenK;
    pressAt(pixelAtFraction(start));
    ASSERT_TRUE(player->aiming);
    ASSERT_EQ(markerCount(), 1u);
    EXPECT_EQ(player->raycastsSinceLastShot, 0);
    for (Vec2 m : c.moves)
      moveTo(pixelAtFraction(start + m));
    EXPECT_EQ(player->raycastsSinceLastShot, c.samples);
    EXPECT_EQ(markerCount(), 1u);
    EXPECT_NEAR(player->drawingPreviousPos.x, start.x + c.lastSample.x, 1e-4f);
    EXPECT_NEAR(player->drawingPreviousPos.y, start.y + c.lastSample.y, 1e-4f);
    EXPECT_LT(player->disFromLastRaycast, 0.01f);
  }
}

TEST_F(DrawingStrokeTest, EachKindOfTargetIsMarkedOnceWhereTheRayMetIt) {
  enum class At { HitPoint, Centre, TowardChest, None };
  struct Case {
    const char* name;
    int layer;
    bool enemyRoot;  // the target hangs under a root tagged "Enemy"
    At at;
  };
  const Case cases[] = {
      {"barrel", 14, false, At::HitPoint},     {"building piece", 18, false, At::HitPoint},
      {"drone", 16, true, At::Centre},         {"dead drone", 16, false, At::None},
      {"body part", 8, true, At::TowardChest}, {"part of the dead", 8, false, At::None},
  };
  const Vec3 centre{0, 1.5f, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildDrawer();
    Node* root = addEnemyRoot(Vec3(0, 0, 10), c.enemyRoot);
    Node* target = addBody(c.layer, centre, 0.5f);
    target->setParent(root);
    // Start on the target and stay on it for several samples.
    drawThrough({pixelOf(centre), pixelOf(centre + Vec3(0, 0.3f, 0))});

    std::vector<Node*> onTarget;
    for (const Ref<Node>& m : player->drawingModeTargets)
      if (m && m->parent() == target) onTarget.push_back(m.get());
    if (c.at == At::None) {
      EXPECT_TRUE(onTarget.empty());
      EXPECT_EQ(player->ContainsN(target) + player->ContainsN(root), 0);
      continue;
    }
    ASSERT_EQ(onTarget.size(), 1u);
    ASSERT_EQ(markerCount(), 1u);
    Node* m = onTarget[0];
    EXPECT_EQ(m->name, "Target");
    const Vec3 frontOfTarget{0, 1.5f, 9.5f};  // where the centre ray enters the sphere
    switch (c.at) {
      case At::HitPoint:
        EXPECT_NEAR(distance(m->position(), frontOfTarget), 0, 1e-3f);
        EXPECT_EQ(player->drawingModeRoots[0], target);
        break;
      case At::Centre:
        EXPECT_NEAR(distance(m->position(), centre), 0, 1e-5f);
        EXPECT_EQ(player->drawingModeRoots[0], target);
        break;
      case At::TowardChest:
        // A tenth of the way from the hit toward 0.9 m above the enemy's root.
        EXPECT_NEAR(distance(m->position(), Vec3(0, 1.44f, 9.55f)), 0, 1e-3f);
        EXPECT_EQ(player->drawingModeRoots[0], root);
        ASSERT_EQ(player->drawingModeBodyParts.size(), 1u);
        EXPECT_EQ(player->drawingModeBodyParts[0], target);
        break;
      case At::None:
        break;
    }
  }
}

TEST_F(DrawingStrokeTest, AnEnemyGetsAtMostThreeBodyPartMarkersOnePerPart) {
  // Two enemies, each a column of five touching parts; the stroke runs up the first, across
  // and down the second.
  const float heights[] = {0.6f, 1.0f, 1.4f, 1.8f, 2.2f};
  Node* a = addEnemyRoot(Vec3(0, 0, 10));
  Node* b = addEnemyRoot(Vec3(1, 0, 10));
  std::vector<Node*> partsA, partsB;
  for (float h : heights) {
    partsA.push_back(addPart(a, Vec3(0, h, 10), 0.2f));
    partsB.push_back(addPart(b, Vec3(1, h, 10), 0.2f));
  }
  drawThrough({pixelOf(Vec3(0, 0.6f, 10)), pixelOf(Vec3(0, 2.3f, 10)), pixelOf(Vec3(1, 2.3f, 10)),
               pixelOf(Vec3(1, 0.6f, 10))});

  EXPECT_EQ(player->ContainsN(a), 3);
  EXPECT_EQ(player->ContainsN(b), 3);
  ASSERT_EQ(markerCount(), 6u);
  // In stroke order: the lowest three of the first enemy, the highest three of the second.
  const Node* expected[] = {partsA[0], partsA[1], partsA[2], partsB[4], partsB[3], partsB[2]};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(marker(i)->parent(), expected[i]) << "marker " << i;
    EXPECT_EQ(player->drawingModeBodyParts[i], expected[i]);
  }
  EXPECT_FALSE(player->ignoreFirst);
}

TEST_F(DrawingStrokeTest, ADroneIsMarkedOnceHoweverLongTheStrokeStaysOnIt) {
  Node* root = addEnemyRoot(Vec3(0, 2, 10));
  Node* drone = addBody(16, Vec3(0, 2, 10), 1.5f);
  drone->setParent(root);
  drawThrough({pixelOf(Vec3(-1, 2, 10)), pixelOf(Vec3(1, 2, 10)), pixelOf(Vec3(1, 1, 10)),
               pixelOf(Vec3(-1, 1, 10))});
  ASSERT_EQ(markerCount(), 1u);
  EXPECT_EQ(player->ContainsN(drone), 1);
  EXPECT_EQ(marker(0)->position(), drone->position());
}

TEST_F(DrawingStrokeTest, AnEmptyStretchMarksTheGroundAPropOrTheAir) {
  enum class Behind { Nothing, Ground, Prop };
  struct Case {
    const char* name;
    Behind behind;
    bool ignoresFirst;
  };
  const Case cases[] = {
      {"air", Behind::Nothing, true},
      {"ground", Behind::Ground, true},
      {"prop", Behind::Prop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildDrawer();
    Node* barrel = addBarrel(Vec3(0, 1.5f, 6));
    Node* behind = nullptr;
    if (c.behind == Behind::Ground) behind = addWall(0, Vec3(0, -0.5f, 20), Vec3(60, 1, 60));
    if (c.behind == Behind::Prop) {
      Node* propRoot = scene->createNode("PropRoot");
      behind = addWall(10, Vec3(0, 0, 12), Vec3(20, 20, 1));
      behind->setParent(propRoot);
    }
    // From the barrel down the screen: 0.27 of the screen is 27 samples, the first of them
    // still on the barrel's edge at most.
    const Vec2 from = pixelOf(barrel->position());
    pressAt(from);
    ASSERT_EQ(markerCount(), 1u);
    moveTo(from - pixelAtFraction({0, 0.2f}));
    EXPECT_EQ(markerCount(), 1u) << "fewer than 26 empty samples mark nothing";
    moveTo(from - pixelAtFraction({0, 0.4f}));
    ASSERT_EQ(markerCount(), 2u);
    Node* m = marker(1);
    EXPECT_EQ(player->ignoreFirst, c.ignoresFirst);
    EXPECT_LT(player->raycastsSinceLastShot, 26);

    EXPECT_NEAR(m->position().x, 0, 1e-3f) << "on the stroke";
    switch (c.behind) {
      case Behind::Nothing: {
        EXPECT_EQ(m->parent(), nullptr);
        EXPECT_EQ(player->drawingModeRoots[1], m);
        const Ray ray = Camera::main()->screenPointToRay(pixelOf(m->position()));
        EXPECT_NEAR(distance(m->position(), ray.at(25)), 0, 1e-3f);
        break;
      }
      case Behind::Ground:
        EXPECT_EQ(m->parent(), behind);
        EXPECT_EQ(player->drawingModeRoots[1], behind);
        EXPECT_NEAR(m->position().y, 0, 1e-3f);
        break;
      case Behind::Prop:
        EXPECT_EQ(m->parent(), behind);
        // Its root only groups things (as a level does): the marker stands for the prop.
        EXPECT_EQ(player->drawingModeRoots[1], behind);
        EXPECT_NEAR(m->position().z, 11.5f, 1e-3f);
        // Another empty stretch over the same prop marks nothing new.
        moveTo(from - pixelAtFraction({0, 0.45f}));
        moveTo(from - pixelAtFraction({0.3f, 0.45f}));
        EXPECT_EQ(markerCount(), 2u);
        break;
    }
  }
}

TEST_F(DrawingStrokeTest, AStrokeStartedOnOpenGroundMarksItsStartAtOnce) {
  Node* ground = addWall(0, Vec3(0, -0.5f, 20), Vec3(60, 1, 60));
  pressAt(pixelAtFraction({0.5f, 0.3f}));
  ASSERT_EQ(markerCount(), 1u);
  EXPECT_EQ(marker(0)->parent(), ground);
  EXPECT_TRUE(player->ignoreFirst);
}

TEST_F(DrawingStrokeTest, TheTrailFollowsTheFingerOnAPlaneFacingThePlayer) {
  pressAt(kScreenCentre);
  EXPECT_TRUE(trailNode->activeSelf());
  EXPECT_NEAR(distance(trailNode->position(), Vec3(0, 1.5f, 4)), 0, 1e-4f);
  const Vec2 finger = pixelAtFraction({0.7f, 0.65f});
  moveTo(finger);
  const Ray ray = Camera::main()->screenPointToRay(finger);
  // The plane through the trail with the player's forward (+z) as its normal stays at z = 4.
  EXPECT_NEAR(trailNode->position().z, 4, 1e-4f);
  EXPECT_NEAR(angleBetween(trailNode->position() - ray.origin, ray.direction), 0, 0.05f);
  releaseAt(finger);
  EXPECT_FALSE(trailNode->activeSelf());
}

TEST_F(DrawingStrokeTest, DrawingSlowsTheGameWhileTheStrokeLasts) {
  Node* barrel = addBarrel(Vec3(0, 1.5f, 6));
  player->allEnemies = {Ref<Node>(barrel)};
  drawThrough({pixelOf(barrel->position())});
  frames(30);
  EXPECT_EQ(player->timeTarget, 0.25f);
  EXPECT_LT(engine.time.timeScale, 0.5f);
  releaseAt(pixelOf(barrel->position()));
  EXPECT_EQ(player->timeTarget, 1);
  frames(120);
  EXPECT_EQ(engine.time.timeScale, 1);
}

TEST(StrokeMarks, EachTargetGetsOneRingWithTheShurikensThatFlyAtIt) {
  const int enemyA = 0, enemyB = 0;  // only their addresses matter
  struct Case {
    const char* name;
    std::vector<StrokeMarkerView> markers;
    std::vector<StrokeMark> marks;
  };
  const Case cases[] = {
      {"three parts of one enemy, then a barrel",
       {{{100, 100}, &enemyA}, {{100, 130}, &enemyA}, {{106, 160}, &enemyA}, {{300, 100}}},
       {{{102, 130}, 1, 3, false}, {{300, 100}, 2, 1, false}}},
      {"the stroke comes back to the first enemy",
       {{{100, 100}, &enemyA}, {{200, 100}, &enemyB}, {{100, 140}, &enemyA}},
       {{{100, 120}, 1, 2, false}, {{200, 100}, 2, 1, false}}},
      {"ground markers stand alone, even on one spot",
       {{{50, 50}}, {{50, 50}}},
       {{{50, 50}, 1, 1, false}, {{50, 50}, 2, 1, false}}},
      {"the passed-over first marker: its enemy still takes the others",
       {{{100, 100}, &enemyA, false}, {{100, 120}, &enemyA}},
       {{{100, 110}, 1, 1, false}}},
      {"the passed-over first marker alone on its target is faint",
       {{{10, 10}, nullptr, false}, {{100, 100}, &enemyA}},
       {{{10, 10}, 1, 0, true}, {{100, 100}, 2, 1, false}}},
      {"no markers", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<StrokeMark> marks = placeStrokeMarks(c.markers);
    ASSERT_EQ(marks.size(), c.marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      EXPECT_NEAR(distance(marks[i].at, c.marks[i].at), 0, 1e-3f) << i;
      EXPECT_EQ(marks[i].number, c.marks[i].number) << i;
      EXPECT_EQ(marks[i].throws, c.marks[i].throws) << i;
      EXPECT_EQ(marks[i].faint, c.marks[i].faint) << i;
    }
  }
}

// The stroke of the three-markers test above: six markers, two rings, each over its enemy.
TEST_F(DrawingStrokeTest, TwoEnemiesCrossedShowTwoRingsOfThree) {
  SceneController::levelActive = true;
  auto* rings = scene->createNode("StrokeMarkers")->addComponent<StrokeMarkers>();
  const float heights[] = {0.6f, 1.0f, 1.4f, 1.8f, 2.2f};
  Node* a = addEnemyRoot(Vec3(0, 0, 10));
  Node* b = addEnemyRoot(Vec3(1, 0, 10));
  for (float h : heights) {
    addPart(a, Vec3(0, h, 10), 0.2f);
    addPart(b, Vec3(1, h, 10), 0.2f);
  }
  Node* barrel = addBarrel(Vec3(-1.5f, 1.5f, 10));
  drawThrough({pixelOf(barrel->position()), pixelOf(Vec3(0, 0.6f, 10)), pixelOf(Vec3(0, 2.3f, 10)),
               pixelOf(Vec3(1, 2.3f, 10)), pixelOf(Vec3(1, 0.6f, 10))});
  ASSERT_EQ(markerCount(), 7u);
  const std::vector<StrokeMark> marks = rings->marks();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].throws, 1);
  EXPECT_NEAR(marks[0].at.x, pixelOf(barrel->position()).x, 2);
  const Vec2 middleOf[] = {pixelOf(Vec3(0, 1.0f, 10)), pixelOf(Vec3(1, 1.8f, 10))};
  for (int e = 0; e < 2; ++e) {
    const StrokeMark& m = marks[size_t(e) + 1];
    EXPECT_EQ(m.number, e + 2);
    EXPECT_EQ(m.throws, 3);
    EXPECT_FALSE(m.faint);
    // Between its lowest and highest marked part, over its own column.
    EXPECT_NEAR(m.at.x, middleOf[e].x, 15) << e;
    EXPECT_NEAR(m.at.y, middleOf[e].y, 60) << e;
  }
}

TEST_F(DrawingStrokeTest, TheNumberedRingsPaintOnlyWhileTheLevelRuns) {
  SceneController::levelActive = true;
  auto* rings = scene->createNode("StrokeMarkers")->addComponent<StrokeMarkers>();
  Node* barrel = addBarrel(Vec3(0, 1.5f, 6));
  player->allEnemies = {Ref<Node>(barrel)};
  drawThrough({pixelOf(barrel->position())});
  ASSERT_EQ(markerCount(), 1u);
  auto painted = [&] {
    DrawList2D list;
    Gui::setTarget(&list);
    rings->onGUI();
    Gui::setTarget(nullptr);
    return !list.empty();
  };
  EXPECT_TRUE(painted());
  SceneController::levelActive = false;  // won or lost with the finger still down
  EXPECT_FALSE(painted());
  SceneController::levelActive = true;
}

// Claims every press for the UI, as a control under the finger would.
class UiTakesThePress : public SceneSystem {
 public:
  explicit UiTakesThePress(Scene&) {}
  void afterInput() override { engine().input.pointerOverUi = true; }
};

TEST_F(DrawingStrokeTest, APressThatTheUiTookDrawsNothing) {
  Node* barrel = addBarrel(Vec3(0, 1.5f, 6));
  scene->system<UiTakesThePress>();
  frames(1);
  drawThrough({pixelOf(barrel->position()), pixelOf(barrel->position() + Vec3(0, 1, 0))});
  EXPECT_FALSE(player->aiming);
  EXPECT_EQ(markerCount(), 0u);
  EXPECT_FALSE(trailNode->activeSelf());
  releaseAt(kScreenCentre);
  frames(30);
  EXPECT_EQ(carriersInPool(), 100);
}

}  // namespace
}  // namespace arc::test
