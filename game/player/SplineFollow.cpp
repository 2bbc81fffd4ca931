/*
 * Moves the node by a parameter m_t that runs from 0 to 1 over the current spline. Each running
 * frame first handles a waypoint or fork, then places the node, then advances m_t for the next
 * frame. Event handlers run in the middle of this and may swap or clear m_spline, which is why it
 * is tested again after them. At the end the walk passes to a linked spline, wraps round, or
 * completes.
 */
#include "game/player/SplineFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/spline/BezierSpline.h"

namespace arc {

namespace {
// Keeps the speed correction bounded where the path turns close to 90° from the heading of its
// last waypoint (|cos| below this would ask for more than ten times the walking pace).
constexpr float kMinSlopeCosine = 0.1f;
constexpr float kDegToRadF = 0.017453292f;

// Metres of path per unit of the whole-spline parameter at t. Where a handle sits on its anchor
// the derivative vanishes; there a short chord stands in, and a path with no length at all is
// crossed at one metre per unit.
float pathRate(const BezierSpline& spline, float t) {
  constexpr float kMinRate = 1e-3f;
  constexpr float kChord = 1e-3f;
  // The factor curveCount turns a derivative per curve into one per whole spline, the unit m_t is
  // kept in.
  const float rate = length(spline.velocity(t)) * float(spline.curveCount());
  if (rate >= kMinRate) return rate;
  // Pulled back near the end so that a + kChord does not pass 1.
  const float a = std::min(t, 1.0f - kChord);
  const float chord = distance(spline.point(a), spline.point(a + kChord)) / kChord;
  return chord >= kMinRate ? chord : 1.0f;
}
}  // namespace

void SplineFollow::reflect(Reflector& r) {
  r.field("Speed", Speed);
  r.field("HorizontalSpeed", HorizontalSpeed);
  r.field("Spline", Spline);
  r.field("Offset", Offset);
  r.field("IsRunning", IsRunning);
  r.field("IsLoop", IsLoop);
  r.field("IsCompleted", IsCompleted);
  ReachedWaypointEvent.reflectAs(r, "ReachedWaypointEvent", "ReachedWaypointEventOps");
  Fork.reflectAs(r, "Fork", "ForkOps");
  Completed.reflectAs(r, "Completed", "CompletedOps");
  r.op("Init", this, &SplineFollow::Init);
}

void SplineFollow::namedOperations(std::vector<NamedOperation>& out) {
  ReachedWaypointEvent.listNamed("ReachedWaypointEventOps", out);
  Fork.listNamed("ForkOps", out);
  Completed.listNamed("CompletedOps", out);
}

// Marking the walk completed makes the next change of IsRunning go through Restart instead of
// resuming at the old m_t.
void SplineFollow::Init() {
  if (Spline) {
    m_isCompleted = true;
    return;
  }
  log::error("Set Spline Field!");
  setEnabled(false);
}

void SplineFollow::update() {
  if (IsRunning != m_isRunning) {
    if (m_isCompleted) Restart();
    m_isRunning = IsRunning;
  }
  if (IsRunning) Move();
}

void SplineFollow::Restart() {
  m_spline = Spline;
  // An Offset of 1.25 starts at 0.25, and a whole number starts at 0.
  m_t = std::fmod(Offset, 1.0f);
  m_curveIndex = m_spline ? m_spline->curveIndex(m_t) : 0;
  m_isCompleted = false;
  IsRunning = true;
  GetHorizontalDir();
}

void SplineFollow::GetHorizontalDir() {
  if (!m_spline) return;
  Vec3 flat = projectOnPlane(m_spline->direction(m_t), kUp);
  horizontalDir = normalizeSafe(flat) * HorizontalSpeed;
}

void SplineFollow::Move() {
  if (!m_spline) return;
  const float dt = time().deltaTime;
  int ci = m_spline->curveIndex(m_t);
  if (ci != m_curveIndex || m_t >= 1) CheckBranches(ci);
  if (!m_spline) return;  // a handler may have cleared the path
  UpdatePosition(m_t);
  const float rate = pathRate(*m_spline, m_t);
  if (m_t < 1) {
    // Speed over rate is parameter per second: 5 m/s on a path of 20 metres per unit, with dt
    // 0.02, adds 0.005. UpdatePosition has just refreshed Speed, so it must run first.
    m_t += dt * Speed / rate;
    return;
  }
  if (BezierSpline* next = m_spline->nextSpline()) {
    ci = m_spline->nextControlPointIndex() / 3;
    m_curveIndex = ci;
    m_spline = next;
    // Control points come three to a curve: joining at point 6 of a four-curve spline gives curve
    // 2 and m_t 0.5.
    m_t = float(ci) / float(std::max(1, next->curveCount()));
    if (next->nextControlPointIndex() >= 1) m_curveIndex += 1;
    log::info("Next Spline ", m_curveIndex);
    CheckBranches(m_curveIndex);
    return;
  }
  // Keeps the overshoot, so a loop does not lose the distance walked past its end.
  m_t = (m_t - 1) + dt * Speed / rate;
  if (!m_spline->isLoop() && !IsLoop) {
    m_t = 1;
    // The flags are settled before Completed is raised, so a handler that sets IsRunning gets a
    // restart on the next update.
    IsRunning = false;
    m_isRunning = false;
    m_isCompleted = true;
    Completed.invoke();
    IsCompleted = true;
  } else if (IsLoop && m_spline.get() != Spline.get()) {
    Restart();
  }
}

void SplineFollow::UpdatePosition(float t) {
  const Vec3 p = m_spline->point(t);
  const Vec3 d = m_spline->direction(t);
  const float twist = m_spline->twist(t);
  // On a 60° slope the cosine is 0.5, so a pace of 5 needs a Speed of 10 to keep its horizontal
  // part.
  const float a = angleBetween(d * Speed, horizontalDir);
  const float cosine = std::max(std::fabs(std::cos(a * kDegToRadF)), kMinSlopeCosine);
  Speed = std::fabs(HorizontalSpeed / cosine);
  node().setPosition(p);
  node().lookAt(p + d, kUp);
  // The twist comes after lookAt, which would otherwise overwrite it.
  node().rotateAround(p, d, twist);
}

void SplineFollow::CheckBranches(int curveIndex) {
  ReachedWaypoint();
  if (!m_spline) return;
  // Curve 2 begins at control point 6; once m_t has reached 1 the point meant is its end, 9.
  const int cp = 3 * curveIndex + (m_t >= 1 ? 3 : 0);
  m_curveIndex = curveIndex;
  if (!m_spline->hasBranches(cp)) return;
  SplineFork fork;
  fork.spline = m_spline.get();
  fork.controlPoint = cp;
  fork.branches = m_spline->branchesAt(cp);
  Fork.invoke(fork);
  const int i = fork.selectedBranch;
  // With no choice, an index out of range or a null branch, the walk stays on its present path.
  if (i < 0 || i >= int(fork.branches.size()) || !fork.branches[size_t(i)]) return;
  log::info("CurveIndex ", m_curveIndex);
  log::info("Selected Branch ", i);
  m_t = 0;
  m_curveIndex = 0;
  m_spline = fork.branches[size_t(i)];
}

void SplineFollow::ReachedWaypoint() {
  ReachedWaypointEvent.invoke();
  GetHorizontalDir();
}

float SplineFollow::GetZTwist() const {
  return m_spline ? m_spline->twist(m_t) : 0.0f;
}

// Speed outlives a stop, so this is not zero on a halted walk; callers that need the real motion
// check that the follower is running.
Vec3 SplineFollow::GetVel() const {
  return m_spline ? m_spline->direction(m_t) * Speed : Vec3(0);
}

int SplineFollow::GetProgress() const {
  return clampi(roundToInt(m_t * 100.0f), 0, 100);
}

}  // namespace arc
