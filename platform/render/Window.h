#pragma once
// The desktop window: a portrait 9:16 canvas letterboxed inside a resizable SDL window.
// Mouse button 0 is pointer 0, real touches are pointers 1 and up; positions are canvas pixels
// from the lower left and the engine's screen size is the canvas size. F11 toggles full screen,
// F12 writes a screenshot. Space, Esc and F3 are the game's keys. Focus changes are queued
// to the engine like input. The loop ends when the window closes or the game asks to quit.
#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace arc {

struct WindowOptions {
  std::string title = "arcblade";
  int width = 540, height = 960;
  bool fullscreen = false;
  int frames = -1;                     // quit after this many frames (-1: until closed)
  std::string screenshot;              // written at the last frame when `frames` is set
  std::string screenshotFolder = ".";  // where F12 writes arcblade-<frame>.png
  // Every frame steps the game by this many seconds (0: by the real time it took), so a
  // recorded session replays exactly; the loop still paces itself at the target frame rate.
  float fixedDt = 0;
};

// The canvas inside a drawable area: the largest 9:16 rectangle, centred.
struct Letterbox {
  int x = 0, y = 0, width = 0, height = 0;
};
Letterbox fitPortrait(int drawableWidth, int drawableHeight);
// A window point (pixels from the top left, window units) to canvas pixels from the lower left.
Vec2 windowToCanvas(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, const Letterbox& box);

// Runs the frame loop until the window closes (or `frames` frames ran). Exit code: 0, or 1
// when no window could be opened.
int runWindow(Engine& engine, const WindowOptions& options);

}  // namespace arc
