#pragma once
// An RGBA8 picture in memory, rows from the top. Sprites, the font atlas and screenshots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace arc {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4
  uint32_t version = 0;       // bump after changing pixels so that GPU copies refresh

  uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* pixel(int x, int y) const {
    return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  }
};
using ImagePtr = std::shared_ptr<Image>;

// PNG files. Errors name the file.
bool loadPng(const std::string& path, Image& out, std::string& error);
bool savePng(const std::string& path, const Image& image, std::string& error);
// Loaded once per path and shared; nullptr after logging the error.
ImagePtr loadPngCached(const std::string& path);

}  // namespace arc
