// Flight: the fitted spin speed, homing, spinning and the kill on the standing player.
#include "tests/enemies/AxeFixture.h"

namespace arc::test {
namespace {

using AxeFlightTest = AxeFixture;

// Checks the numbers of an axe's flight: the spin fitted to the distance, the homing turn, the
// spin in game time and the kill. The spin is chosen so that the axe has made whole turns plus 35
// degrees when it is 0.75 m short of the player. Once thrown is set, the axe steers at the player,
// moves forward and spins its mesh frame by frame. It kills within 1.25 m, provided the player is
// not walking. Tests that need an exact spin or a still axe set thrown themselves, because
// release() would refit the speed.
TEST_F(AxeFlightTest, SpinSpeedIsTheWholeTurnsPlus35NearestTheDesignerSpeed) {
  struct Case {
    const char* what;
    float distance, speed, preferred;
    float expected;
  };
  const Case cases[] = {
      {"one second, 720 preferred: two turns", 1.75f, 1, 720, 755},
      {"two seconds: half the speeds", 2.75f, 1, 720, 737.5f},
      {"faster flight, same time", 10.75f, 10, 400, 395},
      {"slow preference: no whole turn", 1.75f, 1, 0, 35},
      {"a tie keeps the fewer turns", 1.75f, 1, 215, 35},
      {"beyond 19 turns: the last candidate", 1.75f, 1, 9000, 6875},
      {"nothing within 100000: designer speed kept", 1.75f, 1, 200000, 200000},
      {"player already within reach: designer speed kept", 0.5f, 1, 720, 720},
  };
  for (const Case& c : cases) {
    SetUp();
    AxeController* axe = spawnAxe(Vec3(0, 1.5f, c.distance), -kForward);
    axe->movementSpeed = c.speed;
    axe->rotationSpeed = c.preferred;
    // The axe finds its player during this frame, and the fit needs that player to measure the
    // distance. For 1.75 m at 1 m/s the flight lasts 1 s, so the candidates are 35, 395, 755 and
    // so on, and 755 is nearest to 720. A preference of 215 is 180 away from both 35 and 395, and
    // the lower one wins.
    frames(1);
    axe->CalculateRotationSpeed();
    EXPECT_NEAR(axe->rotationSpeed, c.expected, 0.01f) << c.what;
  }
}

TEST_F(AxeFlightTest, AStraightFlightArrivesWholeTurnsPlus35Round) {
  // 10.75 m at 5 m/s: the timed flight (to 0.75 m short of the player) lasts 2 s.
  AxeController* axe = spawnAxe(Vec3(0, 1.5f, 10.75f), -kForward);
  axe->movementSpeed = 5;
  axe->rotationSpeed = 360;
  frames(1);
  release(*axe);
  EXPECT_NEAR(axe->rotationSpeed, 377.5f, 0.01f);  // two turns and 35° in 2 s
  Node* mesh = axe->mesh.get();
  ASSERT_TRUE(mesh);
  // Two seconds at 5 m/s cover 10 m of the 10.75, which puts the axe exactly at the end of the
  // timed flight.
  frames(120);
  EXPECT_NEAR(distance(axe->node().position(), player->node().position()), 0.75f, 0.01f);
  EXPECT_LT(angleBetween(mesh->localRotation(), angleAxis(35, kRight)), 0.5f)
      << "the spin is about the mesh's own x axis";
  EXPECT_LT(distance(mesh->position(), axe->node().position()), 1e-3f)
      << "the mesh body rides along with its axe node";
}

TEST_F(AxeFlightTest, TheAxeSpinsAtItsSpeedInGameTime) {
  struct Case {
    float timeScale;
    int frames;
    float expectedDegrees;
  };
  const Case cases[] = {{1, 30, 45}, {0.25f, 60, 22.5f}};
  for (const Case& c : cases) {
    SetUp();
    // At 60 m the axe stays far out of reach, and as it already points at the player its path is a
    // straight line.
    AxeController* axe = spawnAxe(Vec3(0, 1.5f, 60), -kForward);
    axe->movementSpeed = 1;
    frames(1);
    axe->Throw();
    axe->thrown = true;
    // Written after the throw and without a fit, so the axe turns at exactly 90 degrees per
    // second. At quarter speed 60 frames are 0.25 s of game time, which gives 22.5 degrees and
    // 0.25 m.
    axe->rotationSpeed = 90;
    engine.time.timeScale = c.timeScale;
    frames(c.frames);
    EXPECT_LT(angleBetween(axe->mesh->localRotation(), angleAxis(c.expectedDegrees, kRight)), 0.1f)
        << "time scale " << c.timeScale;
    EXPECT_NEAR(distance(axe->node().position(), Vec3(0, 1.5f, 60)),
                c.expectedDegrees / 90 * axe->movementSpeed, 1e-3f);
  }
}

TEST_F(AxeFlightTest, AnAxeThrownAwayTurnsBackAndHomesInOnThePlayer) {
  // Thrown sideways from 12 m out: it curves round and closes in.
  AxeController* axe = spawnAxe(Vec3(0, 1.5f, 12), kRight);
  axe->movementSpeed = 6;
  frames(1);
  release(*axe);
  Node& self = axe->node();
  const Vec3 target = player->node().position();
  auto offAim = [&] { return angleBetween(self.forward(), target - self.position()); };
  EXPECT_NEAR(offAim(), 90, 0.5f);
  frames(20);
  EXPECT_LT(offAim(), 45);
  EXPECT_GT(self.position().x, 0.5f) << "the turn is gradual";
  float last = distance(self.position(), target);
  for (int i = 0; i < 180 && !player->dead; ++i) {
    frames(1);
    const float now = distance(self.position(), target);
    // The distance has to shrink in every frame, which rules out an axe that circles the player or
    // overshoots and comes back.
    EXPECT_LT(now, last) << "frame " << i;
    last = now;
  }
  EXPECT_TRUE(player->dead);
  EXPECT_LT(last, 1.25f);
}

TEST_F(AxeFlightTest, OnlyAFlyingAxeNearerThan125KillsAndOnlyAStandingPlayer) {
  struct Case {
    const char* what;
    float distance;
    bool thrown, walking;
    bool kills;
  };
  const Case cases[] = {
      {"exactly 1.25 m", 1.25f, true, false, false}, {"just inside", 1.24f, true, false, true},
      {"close by", 0.3f, true, false, true},         {"walking player", 0.3f, true, true, false},
      {"held axe", 0.3f, false, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // A still axe (no speed) hovering at the distance, pointing at the player.
    AxeController* axe = spawnAxe(Vec3(0, 1.5f, c.distance), -kForward);
    axe->movementSpeed = 0;
    walk(c.walking);
    frames(1);
    // The flag is set after the setup frame, so the reach is tested only once the axe knows its
    // player. With no speed the axe keeps its distance, and 1.25 is exact in binary, so the first
    // case truly tests the strict limit.
    axe->thrown = c.thrown;
    frames(2);
    EXPECT_EQ(player->dead, c.kills) << c.what;
  }
}

TEST_F(AxeFlightTest, AnAxeThatArrivesWhileThePlayerWalksKillsAtTheNextStop) {
  AxeController* axe = spawnAxe(Vec3(0, 1.5f, 0.5f), -kForward);
  axe->movementSpeed = 0;
  walk(true);
  frames(1);
  axe->thrown = true;
  // Ten frames within reach do not use up the throw. The reach is tested again each frame, so the
  // kill comes on the first one after the player stops.
  frames(10);
  EXPECT_FALSE(player->dead);
  walk(false);
  frames(1);
  EXPECT_TRUE(player->dead);
}

}  // namespace
}  // namespace arc::test
