// A stroke on the shipped second level: its crates are marked each in its own right, after a
// ground marker as well as after each other.
#include <algorithm>
#include <vector>

#include "game/GameModule.h"
#include "game/Layers.h"
#include "game/flow/SceneController.h"
#include "platform/core/Assets.h"
#include "tests/player/DrawingFixture.h"

namespace arc::test {
namespace {

class DrawingOnLevelTwo : public DrawingFixture {
 protected:
  static void SetUpTestSuite() { registerAllComponents(); }
  void SetUp() override {
    DrawingFixture::SetUp();
    SceneController::level = 2;
    std::string error;
    Node* level = Assets::instance().loadTemplate("levels/level02.json", error);
    ASSERT_TRUE(level) << error;
    scene->instantiate(*level)->setActive(true);
    // The camera looks down on the two crates by the second stop.
    Node* camera = scene->findByName("Camera");
    camera->setPosition(Vec3(-5, 10, 14));
    camera->lookAt(Vec3(-5, 0.3f, 26.3f));
    frames(2);  // the props leave the level's tree before their first frame
    scene->forEachNode([&](Node& n) {
      if (n.name == "Crate") crates.push_back(&n);
    });
  }

  // The samples of a finger that lingers on the ground at `ground` for the rest of an empty
  // stretch, then crosses `target`.
  void lingerThenCross(Vec2 ground, Vec2 target) {
    for (int i = player->raycastsSinceLastShot + 1; i < 26; ++i)
      player->RaycastForDrawingMode(ground);
    player->RaycastForDrawingMode(target);
  }

  bool marked(Node* n) const {
    return std::any_of(player->drawingModeRoots.begin(), player->drawingModeRoots.end(),
                       [n](const Ref<Node>& r) { return r.get() == n; });
  }

  std::vector<Node*> crates;
};

TEST_F(DrawingOnLevelTwo, AStrokeOverTheGroundAndTwoCratesMarksBothCrates) {
  ASSERT_EQ(crates.size(), 2u);
  const Vec2 a = pixelOf(crates[0]->position()), b = pixelOf(crates[1]->position());
  const Vec2 ground = (a + b) * 0.5f - pixelAtFraction({0, 0.1f});
  pressAt(ground);
  ASSERT_EQ(markerCount(), 1u);
  ASSERT_EQ(marker(0)->parent()->layer(), layers::kGround) << "the stroke starts on the ground";

  lingerThenCross(ground, a);
  lingerThenCross(ground, b);
  ASSERT_EQ(markerCount(), 3u);
  EXPECT_EQ(marker(1)->parent(), crates[0]);
  EXPECT_EQ(marker(2)->parent(), crates[1]);
  EXPECT_TRUE(marked(crates[0]) && marked(crates[1]));
  EXPECT_FALSE(marked(scene->findByName("Level02"))) << "no marker stands for the whole level";

  // Crossing a marked crate again after another empty stretch adds nothing.
  lingerThenCross(ground, a);
  EXPECT_EQ(markerCount(), 3u);
}

}  // namespace
}  // namespace arc::test
