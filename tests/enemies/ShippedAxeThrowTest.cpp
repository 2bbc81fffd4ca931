// The shipped enemy throws the axe it holds: the axe leaves the hand toward the player and flies
// above the ground all the way, for throws from near and far.
#include "game/enemies/EnemyController.h"
#include "tests/enemies/AxeFixture.h"

namespace arc::test {
namespace {

// Places the shipped enemy at the given distance, waits for it to release its axe and then follows
// the axe frame by frame until the player dies, the flight ends or 600 frames pass. The heights
// seen on the way are judged only afterwards, so one run shows release height, lowest point, arc
// and first climb together.
class ShippedAxeThrow : public AxeFixture, public ::testing::WithParamInterface<float> {};

TEST_P(ShippedAxeThrow, TheAxeFliesAboveTheGroundToThePlayer) {
  const float range = GetParam();
  addFloor(*scene);
  std::string error;
  Node* tmpl = Assets::instance().loadTemplate("prefabs/enemy.json", error);
  ASSERT_TRUE(tmpl) << error;
  Node* root = scene->instantiate(*tmpl);
  root->setPosition(Vec3(0, 0, range));
  root->setRotation(lookRotation(-kForward, kUp));
  auto* enemy = root->getComponent<EnemyController>();
  enemy->hasAxe = true;
  auto* axe = root->getComponentInChildren<AxeController>();
  ASSERT_NE(axe, nullptr);
  player->stopped = true;
  ASSERT_GE(framesUntil([&] { return axe->thrown; }, 400), 0) << "the throw's release event";
  float lowest = axe->node().position().y;
  float firstClimb = 0;
  float highest = lowest;
  const Vec3 released = axe->node().position();
  for (int i = 0; i < 600 && !player->dead; ++i) {
    frames(1);
    // Once the axe is no longer in flight, its height must not enter the lowest and highest
    // values.
    if (!axe->thrown) break;
    lowest = std::min(lowest, axe->node().position().y);
    highest = std::max(highest, axe->node().position().y);
    if (i == 5) firstClimb = axe->node().position().y - released.y;
  }
  EXPECT_TRUE(player->dead) << "the axe never reached the player";
  EXPECT_GT(released.y, 1.5f) << "let go low, not from the raised hand";
  EXPECT_GT(lowest, 1.0f) << "the axe dived toward the ground";
  EXPECT_GT(highest, released.y + 0.3f) << "no arc";
  EXPECT_GT(firstClimb, -0.2f) << "it left the hand heading down";
}

// Test names may not contain a decimal point, so the range is cut to a whole number: 5.0 becomes
// 5m.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedAxeThrow, ::testing::Values(5.0f, 8.0f, 12.0f),
                         [](const auto& info) { return std::to_string(int(info.param)) + "m"; });

}  // namespace
}  // namespace arc::test
