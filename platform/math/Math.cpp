/*
 * Supplies the scalar, vector, rotation and geometry helpers on top of glm. Angles go in and out
 * in degrees and become radians only around glm and trigonometric calls. The functions share no
 * mutable state, and larger ones build on smaller ones, as rotateTowards does on angleBetween and
 * slerp. Zero vectors and parallel directions often take their own branch, because normalising
 * them would give NaN.
 */
#include "platform/math/Math.h"

#include <algorithm>

namespace arc {

float deltaAngle(float a, float b) {
  // From 350 to 10, b - a is -340 and repeats to 20; from 10 to 350 it is 340, which becomes -20.
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) {
  // The result is not wrapped: going from 350 to 10 ends at 370.
  return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

int roundToInt(float v) {
  return static_cast<int>(std::nearbyint(v));
}

float repeat(float t, float length) {
  // floor keeps negative input in range: -30 with length 360 gives 330. Rounding can still return
  // length itself, and length must not be zero.
  return clampf(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
  // With length 3, t = 4 lies one past the peak and gives 3 - 1 = 2.
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

Vec3 normalizeSafe(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

float angleBetween(const Vec3& a, const Vec3& b) {
  float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos returns NaN.
  float c = clampf(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  float angle = angleBetween(a, b);
  return glm::dot(axis, glm::cross(a, b)) < 0 ? -angle : angle;
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < kEpsilon) return v;
  // Dividing by the squared length lets normal have any length but zero.
  return v - normal * (glm::dot(v, normal) / sq);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < kEpsilon) return target;
  return current + d / len * maxDelta;
}

Vec3 slerpVec(const Vec3& a, const Vec3& b, float t) {
  t = clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < kEpsilon || lb < kEpsilon) return lerp(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  float angle = std::acos(clampf(glm::dot(na, nb), -1.0f, 1.0f));
  float len = la + (lb - la) * t;
  if (angle < 1e-4f) return normalizeSafe(lerp(na, nb, t)) * len;
  Vec3 axis = glm::cross(na, nb);
  // Opposite vectors have no unique axis, so one is built from whichever of right or up is not
  // nearly parallel to na.
  if (glm::length(axis) < 1e-6f) {
    axis = glm::cross(na, std::fabs(na.x) < 0.9f ? kRight : kUp);
  }
  Quat q = glm::angleAxis(angle * t, glm::normalize(axis));
  return (q * na) * len;
}

Quat angleAxis(float degrees, const Vec3& axis) {
  Vec3 n = normalizeSafe(axis);
  // normalizeSafe gives length 1 or 0, so 0.5 tells the two apart.
  if (glm::dot(n, n) < 0.5f) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat fromEuler(const Vec3& deg) {
  return glm::angleAxis(deg.y * kDeg2Rad, kUp) * glm::angleAxis(deg.x * kDeg2Rad, kRight) *
         glm::angleAxis(deg.z * kDeg2Rad, kForward);
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Keeps a tiny negative rounding error from reading as almost 360.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vec3 toEuler(const Quat& qIn) {
  // M = Ry * Rx * Rz; m[col][row] in glm.
  Mat3 m = glm::mat3_cast(glm::normalize(qIn));
  float m12 = m[2][1];  // row 1, column 2
  float sx = clampf(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near a pitch of 90 degrees either way, the terms used here shrink towards zero with cos(x) and
  // no longer fix yaw and roll.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: roll folds into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = normalizeSafe(forward);
  if (glm::dot(f, f) < 0.5f) return kIdentity;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Up parallel to forward: pick any right axis perpendicular to f.
    r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  // Recomputed from f and r, so the caller's up need not be perpendicular to forward.
  Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(const Vec3& a, const Vec3& b) {
  Vec3 na = normalizeSafe(a), nb = normalizeSafe(b);
  float c = glm::dot(na, nb);
  if (c > 0.999999f) return kIdentity;
  // For opposite directions the cross product vanishes; a half turn about any perpendicular axis
  // does the job.
  if (c < -0.999999f) {
    Vec3 axis = glm::cross(na, kRight);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(na, kUp);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 axis = glm::normalize(glm::cross(na, nb));
  return glm::angleAxis(std::acos(clampf(c, -1.0f, 1.0f)), axis);
}

float angleBetween(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence fabs; the dot product gives half the angle, hence the
  // doubling.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
         a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = angleBetween(from, to);
  if (angle < 1e-4f) return to;
  // With 90 degrees to go and maxDegrees 30, the factor is 1/3.
  return slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the columns applies scale before rotation, along the object's own axes.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0f);
  return m;
}

Plane Plane::fromPointNormal(const Vec3& point, const Vec3& n) {
  Vec3 u = normalizeSafe(n);
  return {u, glm::dot(u, point)};
}

bool Plane::raycast(const Ray& ray, float& enter) const {
  float denom = glm::dot(normal, ray.direction);
  float num = d - glm::dot(normal, ray.origin);
  if (std::fabs(denom) < kEpsilon) {
    enter = 0;
    return false;
  }
  // From height 5 straight down onto y = 0, -5 / -1 gives 5. A plane behind the origin sets a
  // negative enter and returns false.
  enter = num / denom;
  return enter > 0;
}

void Bounds::encapsulate(const Vec3& p) {
  // A default Bounds already contains the origin, so set min and max to the first point before
  // growing it around others.
  min = glm::min(min, p);
  max = glm::max(max, p);
}

}  // namespace arc
