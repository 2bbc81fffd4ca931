/*
 * Turns flat shapes into one vertex stream cut into batches by texture. Every shape ends in
 * triangle(), which has use() open a batch if the texture changed, then appends three vertices and
 * grows that batch. Vertices stay in call order. Rounded shapes first collect their edge in a
 * shared scratch outline, then fan it out from the centre.
 */
#include "platform/render/DrawList2D.h"

#include <algorithm>

namespace arc {

void DrawList2D::clear() {
  vertices_.clear();
  batches_.clear();
}

void DrawList2D::use(const ImagePtr& texture) {
  // Only the last batch is compared, so textures A, B, A make three batches and later shapes stay
  // after earlier ones.
  if (batches_.empty() || batches_.back().texture != texture)
    batches_.push_back({texture, uint32_t(vertices_.size()), 0});
}

void DrawList2D::triangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                          const ImagePtr& texture) {
  use(texture);
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  batches_.back().count += 3;
}

void DrawList2D::image(const Rect& r, const ImagePtr& texture, Vec2 uv0, Vec2 uv1, const Color& c) {
  // y grows upward in the rectangle but v grows downward in the texture, so the top corners take
  // uv0.y.
  Vertex2D tl{{r.x, r.y + r.height}, uv0, c};
  Vertex2D tr{{r.x + r.width, r.y + r.height}, {uv1.x, uv0.y}, c};
  Vertex2D bl{{r.x, r.y}, {uv0.x, uv1.y}, c};
  Vertex2D br{{r.x + r.width, r.y}, uv1, c};
  triangle(bl, br, tr, texture);
  triangle(bl, tr, tl, texture);
}

void DrawList2D::rect(const Rect& r, const Color& c) {
  image(r, nullptr, {0, 0}, {1, 1}, c);
}

void DrawList2D::fan(Vec2 center, const std::vector<Vec2>& outline, const Color& c) {
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2& a = outline[i];
    // The modulo joins the last point back to the first, closing the shape.
    const Vec2& b = outline[(i + 1) % outline.size()];
    triangle({center, {0, 0}, c}, {a, {0, 0}, c}, {b, {0, 0}, c}, nullptr);
  }
}

void DrawList2D::ellipse(const Rect& r, const Color& c) {
  constexpr int kSegments = 40;
  std::vector<Vec2>& outline = outline_;
  outline.clear();
  Vec2 centre = r.center(), radius{r.width * 0.5f, r.height * 0.5f};
  for (int i = 0; i < kSegments; ++i) {
    float a = float(i) / kSegments * 2 * kPi;
    outline.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  fan(centre, outline, c);
}

void DrawList2D::roundedRect(const Rect& r, float radius, const Color& c) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  if (radius < 0.5f) return rect(r, c);
  constexpr int kCornerSteps = 8;
  const Vec2 corners[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius}};
  std::vector<Vec2>& outline = outline_;
  outline.clear();
  for (int q = 0; q < 4; ++q)
    for (int s = 0; s <= kCornerSteps; ++s) {
      // Quarter q sweeps from q to q + 1 right angles: q = 1, s = 4 gives 1.5 × 90 = 135 degrees,
      // the middle of the upper left corner.
      float a = (float(q) + float(s) / kCornerSteps) * 0.5f * kPi;
      outline.push_back(corners[q] + Vec2(std::cos(a), std::sin(a)) * radius);
    }
  fan(r.center(), outline, c);
}

}  // namespace arc
