/*
 * Draws a scene into an offscreen framebuffer, copies the pixels back to memory and can hand them
 * on to be written as a PNG. Failures travel up as false plus a text in `error`, and
 * saveScreenshot is where that text gets logged.
 */
#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/OffscreenTarget.h"

namespace arc {

void readPixels(int x, int y, int width, int height, Image& out) {
  out.width = width;
  out.height = height;
  out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows start at the bottom; images start at the top.
  size_t row = size_t(width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from the outside in. With height 5, rows 0 and 4 trade places, then 1 and 3, and
  // row 2 stays put.
  for (int r = 0; r < height / 2; ++r) {
    uint8_t* a = &out.rgba[size_t(r) * row];
    uint8_t* b = &out.rgba[size_t(height - 1 - r) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (size_t i = 3; i < out.rgba.size(); i += 4)
    out.rgba[i] = 255;  // screenshots are opaque
  ++out.version;
}

bool renderToImage(Scene& scene, int width, int height, Image& out, std::string& error) {
  // Checked first because readPixels casts both sizes to size_t, where a negative one would turn
  // huge.
  if (width <= 0 || height <= 0) {
    error = "bad screenshot size " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  GraphicsContext* g = GraphicsContext::offscreen();
  if (!g) {
    error = "no OpenGL 3.3 context available";
    return false;
  }
  OffscreenTarget target(width, height);
  if (!target.complete()) {
    error =
        "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " framebuffer";
    return false;
  }
  g->renderer().render(scene, {0, 0, width, height});
  // Reads whichever framebuffer is bound, so this must run while `target` is still alive.
  readPixels(0, 0, width, height, out);
  return true;
}

bool saveScreenshot(const std::string& png) {
  Engine& e = engine();
  Image image;
  std::string error;
  // Short-circuits: savePng runs only on a finished image, so `error` holds the step that failed.
  if (!renderToImage(e.scene(), e.screenWidth, e.screenHeight, image, error) ||
      !savePng(png, image, error)) {
    log::error("screenshot ", png, ": ", error);
    return false;
  }
  return true;
}

}  // namespace arc
