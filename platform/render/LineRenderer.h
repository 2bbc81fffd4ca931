#pragma once
// A polyline drawn as a flat ribbon that faces the camera. Points are in world space, or in
// the node's local space when useWorldSpace is off (the ribbon then moves with the node).
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class LineRenderer : public Component {
  ARC_COMPONENT(LineRenderer)
  void onEnable() override { registerDrawable(this, true); }
  void onDisable() override { registerDrawable(this, false); }
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  float width = 0.1f;   // at the first point
  float endWidth = -1;  // at the last point; negative: same as width
  Color color{1, 1, 1, 1};
  Color endColor{-1, -1, -1, -1};  // negative: same as color

  void reflect(Reflector& r) override {
    r.field("positions", positions);
    r.field("useWorldSpace", useWorldSpace);
    r.field("width", width);
    r.field("endWidth", endWidth);
    r.field("color", color);
    r.field("endColor", endColor);
  }

  int positionCount() const { return int(positions.size()); }
  // Grows with copies of the last point (or the origin), or drops the newest points.
  void setPositionCount(int count);
  void setPosition(int index, const Vec3& p);  // ignored outside [0, count)
  Vec3 getPosition(int index) const;           // zero outside [0, count)
  void setPositions(const std::vector<Vec3>& points) { positions = points; }

  // The points in world space, and the width and colour at a fraction along the line.
  void worldPoints(std::vector<Vec3>& out) const;
  float widthAt(float t) const;
  Color colorAt(float t) const;
};

}  // namespace arc
