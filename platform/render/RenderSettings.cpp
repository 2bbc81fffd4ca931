/*
 * Holds the sky material in one process-wide static and computes sky colours from it on the CPU.
 * sky() reads the material afresh on each call, so a changed property shows at once, and
 * skyColor() layers gradient, clouds and sun.
 */
#include "platform/render/RenderSettings.h"

namespace arc {

Material& RenderSettings::skybox() {
  static Material material;
  return material;
}

SkyLook RenderSettings::sky() {
  const Material& m = skybox();
  return {m.getColor("_SkyTop", {0.23f, 0.52f, 0.86f, 1}),
          m.getColor("_SkyHorizon", {0.78f, 0.88f, 0.96f, 1}),
          m.getColor("_Ground", {0.42f, 0.45f, 0.40f, 1}),
          m.getColor("_Sun", {1.0f, 0.95f, 0.75f, 1}),
          m.getFloat("_Rotation", 0),
          m.getFloat("_SunHeight", 35)};
}

namespace {
Vec3 mix(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * clamp01(t);
}
}  // namespace

// Kept in step with the fragment shader in SkyPass.cpp.
Color RenderSettings::skyColor(const Vec3& direction) {
  SkyLook s = sky();
  Vec3 d = normalizeSafe(direction);
  float azimuth = std::atan2(d.x, d.z) * kRad2Deg - s.rotationDegrees;
  float h = d.y;
  // The branch keeps pow away from a negative base, which would give NaN. Below the horizon the
  // ground colour is full from h = -1/6 down.
  Vec3 c = h >= 0 ? mix(rgb(s.horizon), rgb(s.top), std::pow(h, 0.6f))
                  : mix(rgb(s.horizon), rgb(s.ground), std::min(-h * 6.0f, 1.0f));
  // Soft cloud bands that turn with the sky.
  float band = 0.5f + 0.5f * std::sin(azimuth * kDeg2Rad * 5.0f);
  float cloud = band * band * std::max(0.0f, 1.0f - std::abs(h - 0.12f) * 8.0f);
  c = mix(c, Vec3(1), cloud * 0.55f);
  // The sun.
  float sh = s.sunHeightDegrees * kDeg2Rad, sa = s.rotationDegrees * kDeg2Rad;
  Vec3 sunDir{std::cos(sh) * std::sin(sa), std::sin(sh), std::cos(sh) * std::cos(sa)};
  float glow = std::max(dot(d, sunDir), 0.0f);
  // Above 0.9985, about 3.1 degrees from the sun's centre, the weight passes 1 and mix clamps it,
  // giving a solid disc inside the glow.
  c = mix(c, rgb(s.sun), std::pow(glow, 64.0f) + (glow > 0.9985f ? 1.0f : 0.0f));
  return {c.x, c.y, c.z, 1};
}

}  // namespace arc
