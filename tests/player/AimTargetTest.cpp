// Picking the aim point with the ring of nine rays, and the aim marker's life.
#include <optional>
#include <string>

#include "tests/player/AimFixture.h"

namespace arc::test {
namespace {

class AimTargetTest : public AimFixture {
 protected:
  Node* marker() const { return player->targetObject.get(); }
  void aimAtCentre() {
    movePointerNow(kScreenCentre);
    player->GetTargetPoint();
  }
};

// The camera ray from the screen centre starts on the near plane, 0.3 m ahead of the eye, and
// runs along +z; ring rays start 0.1 m beside it (0.1414 m along each axis on the diagonals).
TEST_F(AimTargetTest, RingOfRaysPicksTheBestLayerThenTheFirstCast) {
  struct Body {
    int layer;
    Vec3 at;
    float radius;
    bool trigger = false;
  };
  struct Case {
    std::string name;
    std::vector<Body> bodies;
    std::optional<size_t> winner;  // index into bodies; none: a miss
    Vec3 point;                    // expected marker position
  };
  const float d = 2 * 0.1f / 1.4142135f;
  const std::vector<Case> cases = {
      {"body part beside the ray beats a barrel on it",
       {{14, {0, 1.5f, 6}, 0.05f}, {8, {0.1f, 1.5f, 9}, 0.03f}},
       1,
       {0.1f, 1.5f, 8.97f}},
      {"a prop on a diagonal beats the scenery",
       {{0, {0, 1.5f, 12}, 1.0f}, {10, {d, 1.5f + d, 8}, 0.03f}},
       1,
       {d, 1.5f + d, 7.97f}},
      {"drone, then building piece, then barrel",
       {{14, {0, 1.5f, 4}, 0.05f}, {18, {0, 1.6f, 5}, 0.03f}, {16, {-0.1f, 1.5f, 7}, 0.03f}},
       2,
       {-0.1f, 1.5f, 6.97f}},
      {"within a layer the first cast wins, not the nearest",
       {{8, {0, 1.5f, 15}, 0.05f}, {8, {0, 1.4f, 5}, 0.03f}},
       0,
       {0, 1.5f, 14.95f}},
      {"triggers and unlisted layers are looked through",
       {{8, {0, 1.5f, 5}, 0.6f, true}, {13, {0, 1.5f, 7}, 0.6f}, {0, {0, 1.5f, 10}, 0.6f}},
       2,
       {0, 1.5f, 9.4f}},
      {"a body beyond 50 m is a miss", {{8, {0, 1.5f, 52}, 1.0f}}, std::nullopt, {0, 1.5f, 8.3f}},
      {"nothing under the pointer", {}, std::nullopt, {0, 1.5f, 8.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildThrower();
    std::vector<Node*> bodies;
    for (const Body& b : c.bodies)
      bodies.push_back(addBody(b.layer, b.at, b.radius, b.trigger));
    frames(1);  // colliders join the world
    aimAtCentre();
    ASSERT_TRUE(marker());
    EXPECT_EQ(marker()->name, "Target");
    EXPECT_EQ(marker()->parent(), c.winner ? bodies[*c.winner] : &player->node());
    EXPECT_NEAR(distance(marker()->position(), c.point), 0, 1e-3f);
    EXPECT_EQ(player->targetPoint, marker()->position());
  }
}

TEST_F(AimTargetTest, MarkerMovesWithItsHolderAndComesBackWhenItIsDestroyed) {
  Node* part = addBody(8, {0, 1.5f, 10}, 0.5f);
  frames(1);
  aimAtCentre();
  Node* first = marker();
  ASSERT_EQ(first->parent(), part);

  // The marker rides on what it hit, and the next aim reuses it.
  part->translate(Vec3(1, 0, 0));
  movePointerNow(kScreenCentre);
  player->GetTrajectoryValues();
  EXPECT_NEAR(distance(player->targetPoint, Vec3(1, 1.5f, 9.5f)), 0, 1e-4f);
  part->translate(Vec3(-1, 0, 0));
  frames(1);
  aimAtCentre();
  EXPECT_EQ(marker(), first);

  // Gone with its holder: a free marker at the last aim point.
  const Vec3 last = player->targetPoint;
  scene->destroy(part);
  frames(1);
  EXPECT_FALSE(marker());
  player->GetTrajectoryValues();
  ASSERT_TRUE(marker());
  EXPECT_EQ(marker()->name, "Target");
  EXPECT_EQ(marker()->parent(), nullptr);
  EXPECT_NEAR(distance(marker()->position(), last), 0, 1e-4f);
}

TEST_F(AimTargetTest, WithoutACameraTheAimPointStays) {
  scene->destroy(scene->findByName("Camera"));
  frames(1);
  player->targetPoint = Vec3(3, 2, 1);
  aimAtCentre();
  EXPECT_EQ(player->targetPoint, Vec3(3, 2, 1));
  EXPECT_TRUE(marker());  // the marker exists for the drag to follow
}

}  // namespace
}  // namespace arc::test
