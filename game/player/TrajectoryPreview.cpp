// The aim preview: the drag bends a half-sine arc toward the aim marker, the line draws it in
// its own frame, the hand and the preview shuriken tilt with it, and the flight values of the
// next throw are kept for Shoot.
#include <cmath>

#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"

namespace arc {

namespace {
// The shuriken flies the same half sine with this same float pi, so the preview matches it.
constexpr int kArcPoints = 50;
constexpr int kTailPoints = 10;
constexpr float kBendPerDistance = 1.0f / 5;  // the largest bend is a fifth of the distance
constexpr float kDragToBend = 12;             // bend per screen fraction of drag, per metre
constexpr float kVerticalDamp = 1.25f;
constexpr float kHandTilt = 20;  // degrees at the largest bend
constexpr float kCancelAngle = 90;

// The drag held within the reach that allows the largest bend, then damped vertically.
Vec2 limitDrag(Vec2 v, float maxBend) {
  const float reach = maxBend / kDragToBend;
  if (glm::length(v) > reach) v = glm::normalize(v) * reach;
  v.y /= kVerticalDamp;
  return v;
}

// Share of the largest bend; nothing bends when no bend is allowed (the aim point is at the
// throw origin).
float bendShare(float amount, float maxOffset) {
  return maxOffset > 0 ? amount / maxOffset : 0.0f;
}

Vec3 alongFrame(const Node& frame, const Vec3& p) {
  return frame.position() + frame.right() * p.x + frame.up() * p.y + frame.forward() * p.z;
}
}  // namespace

void PlayerController::GetTrajectoryValues() {
  if (!line) return;
  Node& lineNode = line->node();
  if (!targetObject) {
    aimMarker()->setPosition(targetPoint);
  }
  targetPoint = targetObject->position();
  const Vec2 pointer = engine().input.mousePosition();
  if (startPos == Vec2(0, 0)) startPos = pointer;
  curPos = pointer;
  const Engine& e = engine();
  Vec2 v((curPos.x - startPos.x) / float(std::max(1, e.screenWidth)),
         (curPos.y - startPos.y) / float(std::max(1, e.screenHeight)));

  const float handBend = distance(lineNode.position(), targetPoint) * kBendPerDistance;
  v = limitDrag(v, handBend);
  AlignHand(clampf(v.x * kDragToBend, -handBend, handBend),
            clampf(v.y * kDragToBend, -handBend, handBend), handBend);

  lineNode.lookAt(targetPoint, kUp);
  const float dis = distance(lineNode.position(), targetPoint);
  const float m = dis * kBendPerDistance;
  v = limitDrag(v, m);  // the arc damps the vertical drag twice, the hand once
  CalculateTrajectoryNew(clampf(v.x * kDragToBend, -m, m), clampf(v.y * kDragToBend, -m, m), dis,
                         m);
}

void PlayerController::AlignHand(float xOffset, float yOffset, float maxOffset) {
  if (!hand) return;
  hand->setLocalRotation(fromEuler(bendShare(yOffset, maxOffset) * kHandTilt,
                                   bendShare(xOffset, maxOffset) * -kHandTilt, 0));
}

void PlayerController::CalculateTrajectoryNew(float xOffset, float yOffset, float dis,
                                              float maxOffset) {
  if (!line) return;
  Node& lineNode = line->node();
  const float bend = glm::length(Vec2(xOffset, yOffset));

  line->setPositionCount(kArcPoints + kTailPoints);
  for (int i = 0; i < kArcPoints; ++i) {
    const float t = float(i) / kArcPoints;
    const float s = std::sin(kPi * t);
    line->setPosition(i, Vec3(s * xOffset, s * yOffset, t * dis));
  }
  const Vec3 last = line->getPosition(kArcPoints - 1);
  const Vec3 d = normalizeSafe(last - line->getPosition(kArcPoints - 2));
  for (int j = 0; j < kTailPoints; ++j)
    line->setPosition(kArcPoints + j, last + d * float(j));

  shuriken_dis = dis;
  shuriken_xOffset = xOffset;
  shuriken_yOffset = yOffset;
  shuriken_maxOffset = maxOffset;
  shuriken_arcLength = lerp(1.0f, 1.253f, bendShare(bend, maxOffset)) * dis;
  const float lean = bendShare(std::fabs(yOffset * kVerticalDamp), maxOffset);
  shuriken_angle =
      sign(xOffset) * (bendShare(bend, maxOffset) * 15) + sign(xOffset) * lean * lean * 30;
  shuriken_currentAngle = lerpAngle(shuriken_currentAngle, shuriken_angle, time().deltaTime * 45);

  // The preview shuriken sits a tenth of the way along the arc, banked like the throw.
  const Vec3 w = alongFrame(lineNode, line->getPosition(5));
  if (previewShuriken) {
    previewShuriken->lookAt(w, kUp);
    previewShuriken->rotate(Vec3(0, 0, shuriken_currentAngle));
  }
  // An arc that would leave backwards is no throw.
  if (angleBetween(node().forward(), w - lineNode.position()) > kCancelAngle) endAim();
}

}  // namespace arc
