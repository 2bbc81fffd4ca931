// The drag bends the previewed arc: its size, its clamp, the hand's tilt, the flight values of
// the next throw, the preview shuriken and the cancel of an arc that leaves backwards.
#include <cmath>
#include <string>

#include "tests/player/AimFixture.h"

namespace arc::test {
namespace {

class AimTrajectoryTest : public AimFixture {
 protected:
  // Aim marker straight ahead of the throw origin, at `distanceAhead` metres.
  void markerAhead(float distanceAhead) {
    Node* marker = scene->createNode("Target");
    marker->setPosition(kEye + Vec3(0, 0, distanceAhead));
    player->targetObject = marker;
  }
  // One held frame with the finger `drag` (screen fractions) away from where it went down.
  void dragBy(Vec2 drag) {
    player->startPos = kScreenCentre;
    movePointerNow(kScreenCentre + drag * Vec2(1080, 1920));
    player->GetTrajectoryValues();
  }
  Vec3 handEuler() const { return player->hand->localEulerAngles(); }
};

float signedDegrees(float degrees0To360) {
  return degrees0To360 > 180 ? degrees0To360 - 360 : degrees0To360;
}

TEST_F(AimTrajectoryTest, DragBendsTheArcUpToAFifthOfTheDistance) {
  struct Case {
    std::string name;
    float distance;
    Vec2 drag;  // screen fractions
    float x, y, arcLength, angle;
    float handPitch, handYaw;
  };
  // A target 10 m away allows 2 m of bend, reached by a sixth of the screen.
  const Case cases[] = {
      {"tap: straight", 10, {0, 0}, 0, 0, 10, 0, 0, 0},
      {"right", 10, {0.05f, 0}, 0.6f, 0, 10.759f, 4.5f, 0, -6},
      {"left", 10, {-0.05f, 0}, -0.6f, 0, 10.759f, -4.5f, 0, 6},
      {"far right is held at the largest bend", 10, {0.5f, 0}, 2, 0, 12.53f, 15, 0, -20},
      {"up: the arc damps the rise twice, the hand once",
       10,
       {0, 0.1f},
       0,
       0.768f,
       10.97152f,
       12.672f,
       9.6f,
       0},
      {"up and right past the limit",
       10,
       {0.5f, 0.5f},
       1.41421f,
       0.9051f,
       12.12399f,
       22.19286f,
       11.3137f,
       -14.1421f},
      {"near target: the same drag bends more of the arc",
       5,
       {0.05f, 0},
       0.6f,
       0,
       5.759f,
       9,
       0,
       -12},
      {"near target held at its own limit", 5, {0.1f, 0}, 1, 0, 6.265f, 15, 0, -20},
      {"far target: the same drag is a small bend", 20, {0.1f, 0}, 1.2f, 0, 21.518f, 4.5f, 0, -6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildThrower();
    markerAhead(c.distance);
    dragBy(c.drag);
    EXPECT_NEAR(player->shuriken_xOffset, c.x, 1e-4f);
    EXPECT_NEAR(player->shuriken_yOffset, c.y, 1e-4f);
    EXPECT_NEAR(player->shuriken_dis, c.distance, 1e-4f);
    EXPECT_NEAR(player->shuriken_maxOffset, c.distance / 5, 1e-5f);
    EXPECT_NEAR(player->shuriken_arcLength, c.arcLength, 1e-3f);
    EXPECT_NEAR(player->shuriken_angle, c.angle, 1e-3f);
    EXPECT_NEAR(signedDegrees(handEuler().x), c.handPitch, 1e-2f);
    EXPECT_NEAR(signedDegrees(handEuler().y), c.handYaw, 1e-2f);
    // The line: a half sine out to the aim point, then a straight 9 m tail.
    ASSERT_EQ(player->line->positionCount(), 60);
    EXPECT_NEAR(distance(player->line->getPosition(0), Vec3(0)), 0, 1e-5f);
    EXPECT_NEAR(distance(player->line->getPosition(25), Vec3(c.x, c.y, c.distance / 2)), 0, 1e-4f);
    const Vec3 p48 = player->line->getPosition(48), p49 = player->line->getPosition(49);
    const Vec3 tail = player->line->getPosition(59) - p49;
    EXPECT_NEAR(length(tail), 9, 1e-4f);
    EXPECT_NEAR(angleBetween(tail, p49 - p48), 0, 0.05f);
  }
}

TEST_F(AimTrajectoryTest, LineFacesTheMarkerAndThePreviewRollsTowardTheBank) {
  markerAhead(10);
  lineNode->setLocalRotation(fromEuler(0, 40, 0));
  frames(1);  // one frame of 1/60 s: the roll eases by 45 × dt = 0.75 of the way
  dragBy({0.05f, 0});
  EXPECT_NEAR(angleBetween(lineNode->forward(), kForward), 0, 0.01f);
  EXPECT_NEAR(player->shuriken_currentAngle, 0.75f * 4.5f, 1e-3f);

  // It looks at the arc's tenth point, rolled about its own forward axis.
  const float s = std::sin(3.1415927f * 0.1f);
  const Vec3 w = kEye + Vec3(s * 0.6f, 0, 1);
  EXPECT_NEAR(angleBetween(preview->forward(), w - preview->position()), 0, 0.01f);
  const Quat unrolled = lookRotation(w - preview->position(), kUp);
  EXPECT_NEAR(angleBetween(unrolled, preview->rotation()), 0.75f * 4.5f, 0.01f);

  frames(1);
  dragBy({0.05f, 0});
  EXPECT_NEAR(player->shuriken_currentAngle, 4.5f * (0.75f + 0.25f * 0.75f), 1e-3f);
}

TEST_F(AimTrajectoryTest, AnArcThatLeavesBackwardsCancelsTheAim) {
  struct Case {
    std::string name;
    Vec3 markerAt;
    bool cancelled;
  };
  const Case cases[] = {
      {"ahead", kEye + Vec3(0, 0, 10), false},
      {"beside, just in front", kEye + Vec3(10, 0, 0.5f), false},
      {"beside, just behind", kEye + Vec3(10, 0, -0.5f), true},
      {"behind", kEye + Vec3(0, 0, -10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildThrower();
    Node* marker = scene->createNode("Target");
    marker->setPosition(c.markerAt);
    player->targetObject = marker;
    lineNode->setActive(true);
    player->aiming = true;
    player->timeTarget = 0.25f;
    dragBy({0, 0});
    EXPECT_EQ(player->aiming, !c.cancelled);
    EXPECT_EQ(lineNode->activeSelf(), !c.cancelled);
    EXPECT_EQ(player->timeTarget, c.cancelled ? 1 : 0.25f);
    EXPECT_EQ(player->startPos, c.cancelled ? Vec2(0, 0) : kScreenCentre);
  }
}

TEST_F(AimTrajectoryTest, AimPointOnTheThrowOriginBendsNothing) {
  Node* marker = scene->createNode("Target");
  marker->setPosition(kEye);
  player->targetObject = marker;
  dragBy({0.3f, 0.2f});
  EXPECT_EQ(player->shuriken_xOffset, 0);
  EXPECT_EQ(player->shuriken_yOffset, 0);
  EXPECT_EQ(player->shuriken_arcLength, 0);
  EXPECT_FALSE(std::isnan(player->shuriken_angle));
  EXPECT_FALSE(std::isnan(handEuler().x));
}

}  // namespace
}  // namespace arc::test
