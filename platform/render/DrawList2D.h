#pragma once
// Flat 2D triangles in screen pixels (from the lower left), batched by texture. The UI fills
// one per frame without any GPU; the renderer draws it over the 3D view.
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Image.h"

namespace arc {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // lower left corner and size
  bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct Vertex2D {
  Vec2 position;
  Vec2 uv;  // (0, 0) = top left of the texture
  Color color;
};

class DrawList2D {
 public:
  struct Batch {
    ImagePtr texture;  // nullptr: plain colour
    uint32_t first = 0, count = 0;
  };
  void clear();
  void rect(const Rect& r, const Color& c);
  void roundedRect(const Rect& r, float radius, const Color& c);
  void ellipse(const Rect& r, const Color& c);
  // uv0 is the texture point at the rectangle's top left, uv1 at its bottom right.
  void image(const Rect& r, const ImagePtr& texture, Vec2 uv0, Vec2 uv1, const Color& c);
  void triangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const ImagePtr& texture);

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }
  bool empty() const { return vertices_.empty(); }

 private:
  void use(const ImagePtr& texture);
  void fan(Vec2 center, const std::vector<Vec2>& outline, const Color& c);
  std::vector<Vertex2D> vertices_;
  std::vector<Batch> batches_;
  std::vector<Vec2> outline_;  // kept for the next rounded shape
};

}  // namespace arc
