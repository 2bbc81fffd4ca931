#pragma once
// Rendering a scene into memory or a PNG file without a visible window.
#include <string>

#include "platform/core/Scene.h"
#include "platform/render/Image.h"

namespace arc {

// Draws the scene at width × height into `out` (rows from the top). Uses the offscreen
// context; false with the reason when there is no GL. The engine's screen size should match,
// so that cameras and the UI lay out for the same size.
bool renderToImage(Scene& scene, int width, int height, Image& out, std::string& error);

// The running engine's current scene at its screen size, written as a PNG. False after
// logging why (no GL, unwritable file).
bool saveScreenshot(const std::string& png);

// Reads back the current framebuffer's rectangle (pixels from the lower left) as an image.
void readPixels(int x, int y, int width, int height, Image& out);

}  // namespace arc
