#pragma once
// A fading trail drawn as a polyline in its own node's local space, so that it moves with its
// parent instead of being left behind in the world (the stroke the player draws on the screen).
// It traces a smoothed copy of the followed node's local position, adds a point whenever that
// has moved far enough, and drops the oldest point whenever a point's real-time life runs out.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class LineRenderer;

class TrailRenderer_Local : public Behaviour {
  ARC_COMPONENT(TrailRenderer_Local)

  Ref<Node> objToFollow;
  Ref<LineRenderer> myLine;  // found before the first frame
  float distIncrement = 0.1f;
  Vec3 lastPosition{0};  // the last point added
  bool limitTrailLength = false;
  int maxPositions = 10;
  float lifeTime = 1;           // real seconds each point lives
  std::vector<float> timeLeft;  // remaining life of each added point, oldest first
  Vec3 pos{0};                  // smoothed position of objToFollow

  void reflect(Reflector& r) override;

  // Clears the trail and starts it again where the followed node stands.
  void Reset();
  void AddPoint(const Vec3& newPoint);
  // Keeps only the newest newLength points.
  void TruncatePositions(int newLength);
  // Runs the trail, one pass per frame, for the life of the behaviour.
  Sequence UpdateNew();

  void start() override;

 private:
  Vec3 followedPosition() const;
  void ageTimers(float dt);
};

}  // namespace arc
