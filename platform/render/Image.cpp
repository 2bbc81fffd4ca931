/*
 * Reads and writes PNG files as RGBA8 pixels through stb, and keeps a cache of loaded images by
 * path. Failures come back as false with a message, which loadPngCached() logs and turns into
 * nullptr.
 */
#include "platform/render/Image.h"

#include <cstring>
#include <map>

#include "platform/core/Log.h"

// The stb headers are not warning-clean; keep our own warnings on everywhere else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace arc {

bool loadPng(const std::string& path, Image& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The last argument makes stb return four channels whatever the file holds; `channels` only
  // receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    error = path + ": cannot read PNG (" + std::string(stbi_failure_reason()) + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  // Counts up from the old value, so loading into an image already in use shows as a change.
  ++out.version;
  stbi_image_free(data);
  return true;
}

bool savePng(const std::string& path, const Image& image, std::string& error) {
  // stb reads width × 4 bytes for each row, so a 2 × 2 image must hold exactly 16.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    error = path + ": empty or inconsistent image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    error = path + ": cannot write PNG";
    return false;
  }
  return true;
}

ImagePtr loadPngCached(const std::string& path) {
  static std::map<std::string, ImagePtr> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  auto image = std::make_shared<Image>();
  std::string error;
  if (!loadPng(path, *image, error)) {
    log::warn(error);
    image = nullptr;
  }
  // Failures are stored too, so a missing file is tried and logged once.
  cache[path] = image;
  return image;
}

}  // namespace arc
