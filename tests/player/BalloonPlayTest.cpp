// Balloon mode end to end with the shipped prefabs: taps on the ground launch projectiles that
// tie balloons on where they land; the balloons grow, are counted, and pull on their ropes.
#include "game/GameModule.h"
#include "game/player/BalloonController.h"
#include "game/player/BalloonNController.h"
#include "game/ropes/Attacher.h"
#include "platform/core/Assets.h"
#include "platform/render/Camera.h"
#include "platform/rope/RopeSolver.h"
#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

class BalloonPlayTest : public PathFixture {
 protected:
  static void SetUpTestSuite() { registerAllComponents(); }

  Camera* camera = nullptr;

  void SetUp() override {
    PathFixture::SetUp();
    BalloonNController::currentN = 0;
    Node* cam = scene->createNode("Main Camera");
    cam->tag = "MainCamera";
    cam->setPosition(Vec3(0, 3, -4));
    cam->lookAt(Vec3(0, 1.5f, 10));
    camera = cam->addComponent<Camera>();
    addGround();
    Node* host = scene->createNode("RopeSolver");
    host->addComponent<RopeSolver>();
    host->addComponent<RopeFixedUpdater>()->setEnabled(false);
    scene->createNode("BalloonCap")->addComponent<BalloonNController>();

    std::string error;
    Node* shot = Assets::instance().loadTemplate("prefabs/balloon_shot.json", error);
    ASSERT_TRUE(shot) << error;
    Node* p = scene->createNode("Player");
    p->setPosition(Vec3(0, 1.5f, 0));
    player = p->addComponent<PlayerController>();
    player->trajectoryControls = false;
    player->balloonControls = true;
    player->balloon = shot;
  }

  void tap(Vec2 at) {
    engine.input.queue({PointerEvent::Type::Press, 0, at});
    frames(1);
    engine.input.queue({PointerEvent::Type::Release, 0, at});
    frames(1);
  }
  // Where the pointer ray meets the ground's top face (y = 0).
  Vec3 groundUnder(Vec2 at) const {
    const Ray r = camera->screenPointToRay(at);
    return r.at(-r.origin.y / r.direction.y);
  }
};

TEST_F(BalloonPlayTest, TapsOnTheGroundTieCountedBalloonsWhereTheyLand) {
  const Vec2 taps[] = {{540, 500}, {380, 560}};
  for (Vec2 at : taps) {
    tap(at);
    frames(20);  // past the cool-down
  }
  EXPECT_EQ(player->balloonsLeft, player->maxBalloons - 2);
  ASSERT_TRUE(runUntil([] { return BalloonNController::currentN == 2; }, 240));

  frames(60);
  std::vector<BalloonController*> balloons = scene->findAll<BalloonController>();
  ASSERT_EQ(balloons.size(), 2u);
  for (BalloonController* b : balloons) {
    EXPECT_NEAR(b->node().localScale().x, 1, 1e-3);
    EXPECT_GT(b->force, 0.9f * b->maxForce);
    EXPECT_TRUE(b->node().compareTag("Balloon"));
    // Held by its rope above the point it was tied to, not flown away.
    const Vec3 p = b->node().position();
    float nearest = 1e9f;
    for (Vec2 at : taps) {
      const Vec3 g = groundUnder(at);
      nearest = std::min(nearest, distance(Vec3(p.x, 0, p.z), Vec3(g.x, 0, g.z)));
    }
    EXPECT_LT(nearest, 1.5f);
    EXPECT_GT(p.y, 0.5f);
    EXPECT_LT(p.y, 10);
  }
}

}  // namespace
}  // namespace arc::test
