#pragma once
// A trail behind a moving node: after each frame's movement it records the node's world
// position (when it has moved at least minVertexDistance) and forgets points older than `time`
// scaled seconds. The ribbon narrows and fades toward its oldest end.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class TrailRenderer : public Component {
  ARC_COMPONENT(TrailRenderer)
  float time = 0.5f;
  float width = 0.1f;
  float endWidth = 0;
  Color color{1, 1, 1, 1};
  float minVertexDistance = 0.02f;
  bool emitting = true;

  void reflect(Reflector& r) override {
    r.field("time", time);
    r.field("width", width);
    r.field("endWidth", endWidth);
    r.field("color", color);
    r.field("minVertexDistance", minVertexDistance);
    r.field("emitting", emitting);
    r.op("Clear", this, &TrailRenderer::clear);
  }

  struct Point {
    Vec3 position;
    double born;  // scaled time
  };
  // Erases every point; the trail starts again from where the node is next frame.
  void clear() { points_.clear(); }
  const std::vector<Point>& points() const { return points_; }
  int positionCount() const { return int(points_.size()); }
  // 0 for a point born now, 1 for one about to expire.
  float ageFraction(const Point& p) const;

  void onEnable() override {
    clear();
    registerDrawable(this, true);
  }
  void onDisable() override { registerDrawable(this, false); }
  void lateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace arc
