// What the autoplayer's eyes report: a shipped enemy in front of the camera is seen, at the
// screen point the camera projects its chest to; one behind the camera, off the side of the
// screen or behind a wall is not.
#include "app/autoplay/Eyes.h"

#include "platform/physics/BoxCollider.h"
#include "tests/autoplay/CameraStage.h"

namespace arc::test {
namespace {

class EyesTest : public CameraStage {
 protected:
  void SetUp() override {
    CameraStage::SetUp();
    eyes.forget();  // a new scene
  }
  void wall(Vec3 centre) {
    Node* w = scene->createNode("Wall");
    w->setPosition(centre);
    w->addComponent<BoxCollider>()->size = Vec3(6, 4, 0.5f);
  }
  autoplay::Eyes eyes;
};

TEST_F(EyesTest, SeesOnlyEnemiesInOpenView) {
  struct Case {
    const char* what;
    Vec3 feet;
    bool wallBetween;
    bool seen;
  } cases[] = {
      {"ahead", {1, 0, 9}, false, true},
      {"behind the camera", {0, 0, -8}, false, false},
      {"off the side of the screen", {14, 0, 6}, false, false},
      {"behind a wall", {0, 0, 12}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Node* enemy = enemyAt(c.feet);
    if (c.wallBetween) wall(Vec3(0, 2, 7));
    frames(2);
    const autoplay::Sight& sight = eyes.look(engine);
    ASSERT_TRUE(sight.camera);
    const autoplay::Target* t = sight.find(enemy);
    EXPECT_EQ(t != nullptr, c.seen);
    if (!t) continue;
    EXPECT_EQ(t->kind, autoplay::TargetKind::Enemy);
    EXPECT_NEAR(t->range, length(Vec2(c.feet.x, c.feet.z)), 0.5f);
    // Between the hips and the head, and on the screen where the camera shows that point.
    EXPECT_GT(t->aim.y, 0.9f);
    EXPECT_LT(t->aim.y, 1.8f);
    const Vec3 p = camera->worldToScreenPoint(t->aim);
    EXPECT_NEAR(t->screen.x, p.x, 0.5f);
    EXPECT_NEAR(t->screen.y, p.y, 0.5f);
  }
}

Node* descendant(Node& node, const std::string& name) {
  for (size_t i = 0; i < node.childCount(); ++i) {
    Node* c = node.child(i);
    if (c->name == name) return c;
    if (Node* found = descendant(*c, name)) return found;
  }
  return nullptr;
}

// A plate spends the shuriken that breaks it: the point to throw at is a lethal one left bare.
TEST_F(EyesTest, FindsTheLethalPointNoArmourPlateCovers) {
  enum Point { Chest, Head, Hips };
  struct Case {
    const char* what;
    std::vector<std::string> plates;
    Point bare;
  } cases[] = {
      {"no plate", {}, Chest},
      {"a chest plate", {"ChestPlate"}, Head},
      {"a chest plate and a helmet", {"ChestPlate", "Helmet"}, Hips},
      {"plated all over: the chest after all", {"ChestPlate", "Helmet", "HipGuard"}, Chest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Node* enemy = enemyAt({0, 0, 9});
    for (const std::string& plate : c.plates) {
      Node* p = descendant(*enemy, plate);
      ASSERT_NE(p, nullptr) << plate;
      p->setActive(true);
    }
    frames(2);
    const autoplay::Target* t = eyes.look(engine).find(enemy);
    ASSERT_NE(t, nullptr);
    const Vec3 expected = c.bare == Chest ? t->aim : c.bare == Head ? t->top : t->bottom;
    EXPECT_NEAR(distance(t->bare, expected), 0, 1e-4f);
    EXPECT_GT(t->top.y - t->bottom.y, 0.5f);
  }
}

TEST_F(EyesTest, WatchesAWalkingEnemyMove) {
  Node* enemy = enemyAt({0, 0, 10});
  frames(2);
  eyes.look(engine);
  for (int i = 0; i < 30; ++i) {
    enemy->translate(Vec3(0, 0, -1.5f * kStep));
    frames(1);
    eyes.look(engine);
  }
  const autoplay::Target* t = eyes.sight().find(enemy);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->velocity.z, -1.5f, 0.3f);
  EXPECT_NEAR(t->velocity.x, 0, 0.3f);
}

}  // namespace
}  // namespace arc::test
