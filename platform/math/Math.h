#pragma once
// Vectors, rotations and the game's math conventions.
// World: metres, y up, x right, z forward. Angles in degrees unless a name says radians.
// Euler angles apply z, then x, then y (roll, pitch, yaw); reading them back gives [0, 360).
#include <cmath>
#include <cstdint>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace arc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Quat kIdentity{1, 0, 0, 0};  // glm order: w, x, y, z

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};
inline Vec3 rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

// --- scalars --------------------------------------------------------------------------------
inline float clamp01(float t) {
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}
inline float clampf(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int clampi(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
// Lerp with its factor clamped to [0, 1].
inline float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float inverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
// Difference b − a wrapped to [−180, 180].
float deltaAngle(float a, float b);
// Shortest-way angle interpolation, factor clamped.
float lerpAngle(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
// Nearest integer, halves to even.
int roundToInt(float v);
float repeat(float t, float length);
float pingPong(float t, float length);
float smoothStep(float from, float to, float t);
inline float sign(float v) {
  return v >= 0 ? 1.0f : -1.0f;
}

// --- vectors --------------------------------------------------------------------------------
inline float length(const Vec3& v) {
  return glm::length(v);
}
inline float distance(const Vec3& a, const Vec3& b) {
  return glm::length(a - b);
}
inline float dot(const Vec3& a, const Vec3& b) {
  return glm::dot(a, b);
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return glm::cross(a, b);
}
// Unit vector, or zero for a (near) zero vector.
Vec3 normalizeSafe(const Vec3& v);
// Angle between two vectors in degrees, [0, 180]; 0 when either is zero.
float angleBetween(const Vec3& a, const Vec3& b);
// Signed angle from a to b about axis, degrees in [−180, 180].
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 slerpVec(const Vec3& a, const Vec3& b, float t);

// --- rotations ------------------------------------------------------------------------------
Quat angleAxis(float degrees, const Vec3& axis);
// z first, then x, then y.
Quat fromEuler(const Vec3& degrees);
inline Quat fromEuler(float x, float y, float z) {
  return fromEuler(Vec3{x, y, z});
}
// Each component in [0, 360).
Vec3 toEuler(const Quat& q);
// Forward = d, up as near u as possible. Identity for a zero d.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// The rotation turning direction a onto b.
Quat fromToRotation(const Vec3& a, const Vec3& b);
// Angle between rotations, degrees in [0, 180].
float angleBetween(const Quat& a, const Quat& b);
// Normalised linear interpolation (shortest way), factor clamped.
Quat nlerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation (shortest way), factor clamped.
Quat slerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
inline Quat inverse(const Quat& q) {
  return glm::inverse(q);
}
inline Vec3 rotate(const Quat& q, const Vec3& v) {
  return q * v;
}

// --- matrices -------------------------------------------------------------------------------
Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
inline Vec3 transformPoint(const Mat4& m, const Vec3& p) {
  return Vec3(m * Vec4(p, 1.0f));
}
inline Vec3 transformVector(const Mat4& m, const Vec3& v) {
  return Vec3(m * Vec4(v, 0.0f));
}

// --- geometry -------------------------------------------------------------------------------
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit
  Vec3 at(float d) const { return origin + direction * d; }
};

// A plane n·x = d with unit normal n.
struct Plane {
  Vec3 normal{0, 1, 0};
  float d = 0;
  static Plane fromPointNormal(const Vec3& point, const Vec3& normal);
  float signedDistance(const Vec3& p) const { return glm::dot(normal, p) - d; }
  bool raycast(const Ray& ray, float& enter) const;
};

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  void encapsulate(const Vec3& p);
};

}  // namespace arc
