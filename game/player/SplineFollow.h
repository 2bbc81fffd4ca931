#pragma once
// Walks its node along a path spline at a constant horizontal pace, raising the waypoint event
// each time it passes from one curve of the path to the next and once more at the path's end.
// The running flag starts and stops it; only after Init or the end of the path does starting
// it again begin from the path's start (at Offset).
#include <vector>

#include "game/player/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class BezierSpline;

// What a Fork handler sees where the path branches; it may pick a branch by index.
struct SplineFork {
  BezierSpline* spline = nullptr;
  int controlPoint = 0;
  std::vector<BezierSpline*> branches;
  int selectedBranch = -1;  // none
};

class SplineFollow : public Behaviour {
  ARC_COMPONENT(SplineFollow)

  float Speed = 5;            // along the path, m/s; rewritten each moving frame
  float HorizontalSpeed = 5;  // walking pace in the horizontal plane, m/s
  Ref<BezierSpline> Spline;
  float Offset = 0;  // where a restart begins; only the fractional part counts
  bool IsRunning = true;
  bool IsLoop = false;
  bool IsCompleted = false;
  GameEvent<> ReachedWaypointEvent;
  GameEvent<SplineFork&> Fork;
  GameEvent<> Completed;

  // Walk state.
  Ref<BezierSpline> m_spline;
  bool m_isRunning = false;
  bool m_isCompleted = false;
  float m_t = 0;  // 0 at the start of m_spline, 1 at its end
  int m_curveIndex = 0;
  Vec3 horizontalDir{0};  // horizontal heading at the last waypoint, length HorizontalSpeed

  void reflect(Reflector& r) override;
  void namedOperations(std::vector<NamedOperation>& out) override;
  void update() override;

  void Init();
  void Restart();
  void Move();
  void CheckBranches(int curveIndex);
  void ReachedWaypoint();
  void GetHorizontalDir();
  void UpdatePosition(float t);

  float GetZTwist() const;
  Vec3 GetVel() const;
  int GetProgress() const;
};

}  // namespace arc
