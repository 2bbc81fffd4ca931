#pragma once
// Process-wide look of the world: the procedural sky. Its material's properties:
//   "_Rotation"  degrees about world up; turns the sun and the cloud bands
//   "_SkyTop", "_SkyHorizon", "_Ground", "_Sun"  colours
//   "_SunHeight" degrees above the horizon
#include "platform/render/Material.h"

namespace arc {

struct SkyLook {
  Color top, horizon, ground, sun;
  float rotationDegrees;
  float sunHeightDegrees;
};

class RenderSettings {
 public:
  static Material& skybox();
  // The sky material's values with defaults filled in.
  static SkyLook sky();
  // The sky colour seen along a world direction (the same formula the sky shader uses).
  static Color skyColor(const Vec3& direction);
};

}  // namespace arc
