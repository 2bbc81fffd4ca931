// A balloon tied to a crate of the shipped second level carries off that crate alone: the
// level's path and ground stay, and so does the other crate.
#include <vector>

#include "game/player/BalloonController.h"
#include "tests/ropes/BalloonFixture.h"

namespace arc::test {
namespace {

class BalloonOnACrate : public BalloonFixture {
 protected:
  void SetUp() override {
    BalloonFixture::SetUp();
    SceneController::level = 2;
    level = place("levels/level02.json", Vec3(0));
    ASSERT_NE(level, nullptr);
    frames(2);  // the props leave the level's tree before their first frame
    scene->forEachNode([&](Node& n) {
      if (n.name == "Crate") crates.push_back(&n);
    });
  }

  Node* level = nullptr;
  std::vector<Node*> crates;
};

TEST_F(BalloonOnACrate, CarriesOffTheCrateAloneAndTheLevelStays) {
  ASSERT_EQ(crates.size(), 2u);
  for (Node* c : crates)
    EXPECT_EQ(c->parent(), nullptr) << "a prop stands alone once it has started";
  Ref<Node> crate(crates[0]), other(crates[1]), levelLeft(level);
  const Vec3 at = crate->position();
  launch(at, at + Vec3(0, 1.2f, -2.5f));
  ASSERT_TRUE(runUntil([&] { return tiedBalloons() > 0; }, 90)) << "the balloon ties on";
  ASSERT_TRUE(runUntil([&] { return !crate || crate->position().y > 6; }, 600))
      << "the balloon lifts the crate";
  EXPECT_TRUE(runUntil([&] { return !crate; }, 1800)) << "and carries it out of the level";
  EXPECT_EQ(tiedBalloons(), 0);
  ASSERT_TRUE(levelLeft) << "the level stays";
  EXPECT_NE(level->find("Path"), nullptr);
  EXPECT_NE(level->find("Terrain"), nullptr);
  EXPECT_TRUE(other) << "the other crate stays";
}

}  // namespace
}  // namespace arc::test
