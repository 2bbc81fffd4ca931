#include "game/cutting/TrailRenderer_Local.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/LineRenderer.h"

namespace arc {

namespace {
constexpr float kSmoothing = 0.4f;  // share of the gap to the followed node closed each frame
}

void TrailRenderer_Local::reflect(Reflector& r) {
  r.field("objToFollow", objToFollow);
  r.field("myLine", myLine);
  r.field("distIncrement", distIncrement);
  r.field("lastPosition", lastPosition);
  r.field("limitTrailLength", limitTrailLength);
  r.field("maxPositions", maxPositions);
  r.field("lifeTime", lifeTime);
  r.field("timeLeft", timeLeft);
  r.field("pos", pos);
  r.op("Reset", this, &TrailRenderer_Local::Reset);
}

void TrailRenderer_Local::start() {
  timeLeft.clear();
  myLine = getComponent<LineRenderer>();
  if (myLine) myLine->useWorldSpace = false;
  Reset();
  startSequence(UpdateNew());
}

Vec3 TrailRenderer_Local::followedPosition() const {
  return objToFollow ? objToFollow->localPosition() : pos;
}

void TrailRenderer_Local::Reset() {
  if (myLine) myLine->setPositionCount(0);
  timeLeft.clear();
  pos = followedPosition();
  AddPoint(pos);
}

void TrailRenderer_Local::AddPoint(const Vec3& newPoint) {
  if (myLine) {
    const int count = myLine->positionCount() + 1;
    myLine->setPositionCount(count);
    myLine->setPosition(count - 1, newPoint);
    if (limitTrailLength && count > maxPositions) TruncatePositions(maxPositions);
  }
  lastPosition = newPoint;
  // The timers are not trimmed with the line: with the cap on, the surplus timers take points
  // away earlier than their own lifetime.
  timeLeft.push_back(lifeTime);
}

void TrailRenderer_Local::TruncatePositions(int newLength) {
  if (!myLine) return;
  const int count = myLine->positionCount();
  newLength = clampi(newLength, 0, count);
  std::vector<Vec3> kept(myLine->positions.end() - newLength, myLine->positions.end());
  myLine->setPositionCount(newLength);
  myLine->setPositions(kept);
}

void TrailRenderer_Local::ageTimers(float dt) {
  for (int i = int(timeLeft.size()) - 1; i >= 0; --i) {
    timeLeft[i] -= dt;
    if (timeLeft[i] > 0) continue;
    timeLeft.erase(timeLeft.begin() + i);
    if (myLine && myLine->positionCount() >= 1) TruncatePositions(myLine->positionCount() - 1);
  }
}

Sequence TrailRenderer_Local::UpdateNew() {
  for (;;) {
    pos = lerp(pos, followedPosition(), kSmoothing);
    if (distance(pos, lastPosition) > distIncrement) AddPoint(pos);
    // Real time: the trail keeps fading while the game is slowed or paused.
    ageTimers(engine().time.unscaledDeltaTime);
    co_await nextFrame();
  }
}

}  // namespace arc
