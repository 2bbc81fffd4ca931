/*
 * Keeps a time-ordered list of points the node has passed, dropping old ones and adding new ones
 * after each update.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace arc {

float TrailRenderer::ageFraction(const Point& p) const {
  if (time <= 0) return 1;
  // With a time of 2, a point born 0.5 ago gives 0.25.
  return clamp01(float(arc::time().time - p.born) / time);
}

void TrailRenderer::lateUpdate() {
  double now = arc::time().time;
  // Points expire oldest first, so the dead ones are a prefix.
  auto alive = std::find_if(points_.begin(), points_.end(),
                            [&](const Point& p) { return now - p.born < time; });
  points_.erase(points_.begin(), alive);
  // Tested after expiry, so a stopped trail still fades away.
  if (!emitting) return;
  Vec3 here = node().position();
  if (points_.empty() || distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

}  // namespace arc
