/*
 * Turns the control path into evenly spaced particles with masses. The curves are first sampled
 * finely, then walked by length, with each particle placed between two samples. Each run starts
 * from empty results, so a failed one leaves no old particles.
 */
#include "platform/rope/RopeBlueprint.h"

#include <algorithm>
#include <cmath>

namespace arc {
namespace {

Vec3 bezier(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
  float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

}  // namespace

bool RopeBlueprint::generate() {
  particles_.clear();
  masses_.clear();
  restLength_ = 0;
  generated_ = false;
  if (path.size() < 2) return false;
  // Resolution 0.5 gives 0.2 m; the result stays between 0.02 and 2 m.
  float spacing = clampf(0.1f / std::max(resolution, 1e-3f), 0.02f, 2.0f);
  // Sample the curves finely, then walk them placing a particle every `spacing` metres.
  std::vector<Vec3> samples;
  std::vector<float> sampleMass;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const RopeControlPoint& p = path[i];
    const RopeControlPoint& q = path[i + 1];
    float chord = glm::length(q.position - p.position);
    // Only the tangent's direction counts; the handle's length is a third of the chord.
    Vec3 b = p.position + normalizeSafe(p.outTangent) * (chord / 3);
    Vec3 c = q.position + normalizeSafe(q.inTangent) * (chord / 3);
    // Later curves skip their first sample, which repeats the previous curve's end.
    for (int s = (i == 0 ? 0 : 1); s <= 64; ++s) {
      float t = float(s) / 64;
      samples.push_back(bezier(p.position, b, c, q.position, t));
      sampleMass.push_back(lerp(p.mass, q.mass, t));
    }
  }
  float length = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    length += glm::length(samples[i] - samples[i - 1]);
  // Spacing is adjusted to fit whole segments: 1.05 m at 0.2 m gives 5 segments of 0.21 m.
  int segments = std::max(1, int(std::round(length / spacing)));
  float step = length / float(segments);
  particles_.push_back(samples.front());
  masses_.push_back(sampleMass.front());
  float walked = 0, next = step;
  for (size_t i = 1; i < samples.size() && int(particles_.size()) < segments; ++i) {
    float d = glm::length(samples[i] - samples[i - 1]);
    while (d > 0 && walked + d >= next && int(particles_.size()) < segments) {
      float t = (next - walked) / d;
      particles_.push_back(glm::mix(samples[i - 1], samples[i], t));
      masses_.push_back(sampleMass[i]);
      next += step;
    }
    walked += d;
  }
  // The walk stops one short, so the last particle sits exactly on the path's end.
  particles_.push_back(samples.back());
  masses_.push_back(sampleMass.back());
  restLength_ = length;
  generated_ = true;
  return true;
}

}  // namespace arc
