#pragma once
// The recipe of a rope: a path of control points (cubic curves between neighbours, shaped by
// their tangents), a resolution, and batches of pins. generate() turns it into particles.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace arc {

class RopeCollider;

struct RopeControlPoint {
  std::string name;
  Vec3 position{0};  // in the rope node's frame
  Vec3 inTangent{0};
  Vec3 outTangent{0};
  Vec3 normal{0, 1, 0};
  float mass = 0.1f;  // per particle near this point
  float rotationalMass = 1;
  float thickness = 0.5f;
  int phase = 0;
  Color color;
};

// Ties one particle to the body behind a rope collider. The two stiffness values are
// compliances: 0 = rigid. The first is for position; the second for rotation, which a rope's
// particles do not have, so it is kept only for completeness of the data.
struct RopePin {
  int particle = 0;
  Ref<RopeCollider> target;
  Vec3 offset{0};  // in the target body's frame
  Quat restRotation{kIdentity};
  float positionCompliance = 0;
  float rotationCompliance = 0;
};

struct RopePinBatch {
  std::vector<RopePin> pins;
  int activeCount = 0;
};

class RopeBlueprint {
 public:
  // Particles per path length: spacing = 0.1 m / resolution.
  float resolution = 0.5f;
  std::vector<RopeControlPoint> path;
  std::vector<RopePinBatch> pinBatches{RopePinBatch{}};

  void clearPath() { path.clear(); }
  void addControlPoint(const RopeControlPoint& p) { path.push_back(p); }
  // Builds the particles at once; true when the path had at least two points.
  bool generate();
  bool generated() const { return generated_; }

  const std::vector<Vec3>& particles() const { return particles_; }  // rope node frame
  const std::vector<float>& masses() const { return masses_; }
  int activeParticleCount() const { return int(particles_.size()); }
  float restLength() const { return restLength_; }

 private:
  std::vector<Vec3> particles_;
  std::vector<float> masses_;
  float restLength_ = 0;
  bool generated_ = false;
};

}  // namespace arc
