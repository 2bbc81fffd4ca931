#pragma once
// A TrueType font baked once into an atlas (Latin-1) with stb_truetype, then scaled to any
// size. Measuring and layout need no GPU; drawing appends textured quads to a DrawList2D.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList2D.h"
#include "platform/ui/TextAnchor.h"

namespace arc {

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Loaded once per path; nullptr after logging when the file is missing or not a font.
  static Font* get(const std::string& path = "");
  bool load(const std::string& path, std::string& error);

  // Width of the widest line and height of all lines, in pixels at this size.
  Vec2 measure(const std::string& text, float size) const;
  float lineHeight(float size) const { return size * lineGap_; }
  // Lays the text out inside `rect` (pixels, lower left origin) by the alignment.
  void draw(DrawList2D& out, const std::string& text, float size, const Rect& rect,
            TextAnchor alignment, const Color& color) const;
  const ImagePtr& atlas() const { return atlas_; }

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, advance;
  };
  const Glyph& glyph(uint32_t codepoint) const;
  float lineWidth(const std::vector<uint32_t>& line, float size) const;

  static constexpr int kFirst = 32, kCount = 224, kAtlasSize = 1024;
  static constexpr float kBakeSize = 64;
  std::array<Glyph, kCount> glyphs_{};
  float ascent_ = 0.8f;   // fraction of the size above the baseline
  float lineGap_ = 1.2f;  // line height as a fraction of the size
  ImagePtr atlas_;
  mutable std::vector<std::vector<uint32_t>> lines_;  // kept between draw() calls
};

// Splits UTF-8 into lines of code points.
std::vector<std::vector<uint32_t>> splitLines(const std::string& utf8);
// The same into kept lists; returns the number of lines (the lists past it are stale).
size_t splitLines(const std::string& utf8, std::vector<std::vector<uint32_t>>& lines);

}  // namespace arc
