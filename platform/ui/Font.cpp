/*
 * Turns text into textured quads. Loading bakes a font file into a glyph table and one atlas
 * image; after that a string is decoded into code points, split into lines and placed by scaling
 * the baked metrics. Measuring and drawing share the same splitting and width code, so their sizes
 * agree. Drawing reuses a scratch list stored in the font even though it is const, so one font
 * must not draw from two threads at once.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace arc {

std::vector<std::vector<uint32_t>> splitLines(const std::string& s) {
  std::vector<std::vector<uint32_t>> lines;
  splitLines(s, lines);
  return lines;
}

// Refills `lines` keeping the inner lists' storage, so text drawn every frame does not allocate.
size_t splitLines(const std::string& s, std::vector<std::vector<uint32_t>>& lines) {
  // There is at least one line: empty text gives one empty line, and "a\n" gives two.
  size_t used = 1;
  if (lines.empty()) lines.emplace_back();
  lines[0].clear();
  for (size_t i = 0; i < s.size();) {
    auto b = uint8_t(s[i]);
    uint32_t cp = b;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For "é" (C3
    // A9) one byte follows: C3 & 1F is 3, and 3 << 6 | 29 hex gives 233.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra) cp = b & (0x3F >> extra);
    ++i;
    // The bound on i stops a sequence that is cut off at the end of the text from reading past it.
    for (int k = 0; k < extra && i < s.size(); ++k, ++i)
      cp = (cp << 6) | (uint8_t(s[i]) & 0x3F);
    // Carriage returns are dropped, so "\r\n" breaks a line just as "\n" does.
    if (cp == '\n') {
      if (used == lines.size()) lines.emplace_back();
      lines[used++].clear();
    } else if (cp != '\r') {
      lines[used - 1].push_back(cp);
    }
  }
  return used;
}

// The cache owns the fonts and drops none, so returned pointers stay valid while the program runs;
// callers must not delete them.
Font* Font::get(const std::string& path) {
  static std::map<std::string, std::unique_ptr<Font>> fonts;
  static const std::string kDefaultKey = kDefaultPath;
  const std::string& key = path.empty() ? kDefaultKey : path;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  auto font = std::make_unique<Font>();
  std::string error;
  if (!font->load(key, error)) {
    log::warn("font: ", error);
    // The failure is cached as a null entry, so a bad path is tried and logged once, not on each
    // call.
    font = nullptr;
  }
  return (fonts[key] = std::move(font)).get();
}

bool Font::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  // A file that cannot be opened also yields no bytes, so this covers both missing and empty
  // files.
  if (ttf.empty()) {
    error = path + ": cannot be read";
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = path + ": not a TrueType font";
    return false;
  }
  std::vector<unsigned char> alpha(size_t(kAtlasSize) * kAtlasSize);
  std::vector<stbtt_bakedchar> baked(kCount);
  int used = stbtt_BakeFontBitmap(ttf.data(), 0, kBakeSize, alpha.data(), kAtlasSize, kAtlasSize,
                                  kFirst, kCount, baked.data());
  // Zero means that no glyph fitted. The library reports a partial bake as a negative number,
  // which passes here.
  if (used == 0) {
    error = path + ": no glyphs could be baked";
    return false;
  }
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  // Font units become fractions of the text size. The descent is negative, so subtracting it adds:
  // ascent 1900, descent -500 and gap 0 give a scale of 64 / 2400, hence about 0.79 here and 1.0
  // for the line height.
  ascent_ = float(asc) * scale / kBakeSize;
  lineGap_ = float(asc - desc + gap) * scale / kBakeSize;
  for (int i = 0; i < kCount; ++i) {
    const stbtt_bakedchar& b = baked[size_t(i)];
    glyphs_[size_t(i)] = {float(b.x0), float(b.y0), float(b.x1), float(b.y1),
                          b.xoff,      b.yoff,      b.xadvance};
  }
  atlas_ = std::make_shared<Image>();
  atlas_->width = atlas_->height = kAtlasSize;
  atlas_->rgba.resize(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    uint8_t* p = &atlas_->rgba[i * 4];
    // White pixels with coverage in alpha let the quad's colour tint the glyph.
    p[0] = p[1] = p[2] = 255;
    p[3] = alpha[i];
  }
  ++atlas_->version;
  return true;
}

const Font::Glyph& Font::glyph(uint32_t cp) const {
  // Code points outside 32 to 255 show as '?'. The euro sign (8364) becomes 63, which is index 31
  // of the table.
  if (cp < uint32_t(kFirst) || cp >= uint32_t(kFirst + kCount)) cp = '?';
  return glyphs_[cp - kFirst];
}

float Font::lineWidth(const std::vector<uint32_t>& line, float size) const {
  float w = 0;
  for (uint32_t cp : line)
    w += glyph(cp).advance;
  // Advances are in pixels at the bake size, so at size 32 the sum is halved.
  return w * size / kBakeSize;
}

Vec2 Font::measure(const std::string& text, float size) const {
  auto lines = splitLines(text);
  float w = 0;
  for (auto& l : lines)
    w = std::max(w, lineWidth(l, size));
  return {w, lineHeight(size) * float(lines.size())};
}

void Font::draw(DrawList2D& out, const std::string& text, float size, const Rect& rect,
                TextAnchor alignment, const Color& color) const {
  if (size <= 0 || text.empty()) return;
  // Only the first `count` lists belong to this text; later ones may hold lines of an earlier
  // draw.
  std::vector<std::vector<uint32_t>>& lines = lines_;
  const size_t count = splitLines(text, lines);
  float k = size / kBakeSize;
  float blockHeight = lineHeight(size) * float(count);
  float h = horizontalOf(alignment), v = verticalOf(alignment);
  // Top edge of the text block. In a rect at y 0 with height 100, a block of 40 starts at 100 for
  // upper, 70 for middle and 40 for lower alignment.
  float top = rect.y + rect.height - (rect.height - blockHeight) * (1 - v);
  for (size_t li = 0; li < count; ++li) {
    float baseline = top - float(li) * lineHeight(size) - ascent_ * size;
    float x = rect.x + (rect.width - lineWidth(lines[li], size)) * h;
    for (uint32_t cp : lines[li]) {
      const Glyph& g = glyph(cp);
      // Baked offsets point down from the baseline; the screen's y points up.
      Rect quad{x + g.xoff * k, baseline - (g.yoff + (g.y1 - g.y0)) * k, (g.x1 - g.x0) * k,
                (g.y1 - g.y0) * k};
      // A glyph with an empty box, such as a space, adds no quad but still moves x on.
      if (quad.width > 0 && quad.height > 0)
        out.image(quad, atlas_, Vec2(g.x0, g.y0) / float(kAtlasSize),
                  Vec2(g.x1, g.y1) / float(kAtlasSize), color);
      x += g.advance * k;
    }
  }
}

}  // namespace arc
