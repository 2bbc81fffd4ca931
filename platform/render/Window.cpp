/*
 * Opens the window and drives the engine from it: each pass of the loop drains SDL events, steps
 * the engine, swaps the buffers and sleeps off what is left of the frame. The loop does not draw
 * by itself; it hands the engine a callback that clears the drawable, renders the scene into the
 * letterboxed canvas and takes pending screenshots. Pointer conversion and drawing share one
 * layout (window size, drawable size and canvas box), so it is set before the first event and
 * again on each size change.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Screenshot.h"

namespace arc {

// An empty area, as from a minimised window, gives a zero box; otherwise both sides are at least
// 1.
Letterbox fitPortrait(int w, int h) {
  Letterbox box;
  if (w <= 0 || h <= 0) return box;
  // Cross-multiplied to stay in integers. For 1920 x 1080, 30720 > 9720, so the canvas is 607 x
  // 1080 with x = 656.
  if (w * 16 > h * 9) {  // wider than 9:16: bars left and right
    box.height = h;
    box.width = std::max(1, h * 9 / 16);
  } else {
    box.width = w;
    box.height = std::max(1, w * 16 / 9);
  }
  box.x = (w - box.width) / 2;
  box.y = (h - box.height) / 2;
  return box;
}

// The scale covers displays with more pixels than window units. A window of 960 x 540 over 1920 x
// 1080 pixels has scale 2, so (480, 270) becomes (960, 540) and, with the box at x = 656, canvas
// point (304, 540). Points over the bars are not clamped: they come out negative or beyond the
// canvas size.
Vec2 windowToCanvas(Vec2 p, Vec2 windowSize, Vec2 drawableSize, const Letterbox& box) {
  Vec2 scale = drawableSize / glm::max(windowSize, Vec2(1));
  Vec2 d = p * scale;  // drawable pixels from the top left
  return {d.x - float(box.x), (drawableSize.y - d.y) - float(box.y)};
}

namespace {

// The keys the game reads; the window keeps F11 and F12 for itself.
Key gameKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_F3:
      return Key::F3;
    default:
      // Count stands for "not a game key"; handle() drops it.
      return Key::Count;
  }
}

// Holds references only, so the engine, options and context must outlive the loop.
class WindowLoop {
 public:
  WindowLoop(Engine& e, const WindowOptions& o, GraphicsContext& g) : e_(e), o_(o), g_(g) {}
  int run();

 private:
  void layout();
  void layoutFor(Vec2 windowSize, Vec2 drawableSize);
  void toggleFullScreen();
  void handle(const SDL_Event& ev);
  void queuePointer(PointerEvent::Type type, int pointer, Vec2 windowPoint);
  void render(Scene& scene);
  void shoot(const std::string& path);

  Engine& e_;
  const WindowOptions& o_;
  GraphicsContext& g_;
  Letterbox box_;
  Vec2 windowSize_{1}, drawableSize_{1};
  bool running_ = true;
  // Set by a real left press; without it, moves and releases are not queued.
  bool mouseDown_ = false;
  // Path asked for by F12, kept until the next render() has pixels to read; empty when none is
  // wanted.
  std::string pendingShot_;
  std::map<SDL_FingerID, int> fingers_;  // finger -> pointer number (1, 2, ...)
};

void WindowLoop::layout() {
  int ww, wh, dw, dh;
  SDL_GetWindowSize(g_.window(), &ww, &wh);
  SDL_GL_GetDrawableSize(g_.window(), &dw, &dh);
  layoutFor({float(ww), float(wh)}, {float(dw), float(dh)});
}

// Sets the sizes and the box together, because windowToCanvas() combines them and a mix of old and
// new would shift the pointer.
void WindowLoop::layoutFor(Vec2 windowSize, Vec2 drawableSize) {
  windowSize_ = windowSize;
  drawableSize_ = drawableSize;
  box_ = fitPortrait(int(drawableSize.x), int(drawableSize.y));
  e_.screenWidth = box_.width;
  e_.screenHeight = box_.height;
}

// Without a window manager the new size is reported only later (or never, until the next
// resize), which drew the canvas into the lower-left corner: entering full screen, the window
// is the whole display, so the canvas is laid out from the display's size at once.
void WindowLoop::toggleFullScreen() {
  SDL_Window* w = g_.window();
  // Read before the switch, so true means full screen is being left.
  const bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Lets SDL take in a size change that has already arrived before layout() asks for it.
  SDL_PumpEvents();
  layout();
  SDL_DisplayMode mode;
  if (full || SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(w), &mode) != 0) return;
  const Vec2 display{float(mode.w), float(mode.h)};
  if (windowSize_ == display) return;
  // Carries the pixel density over: a 540 x 960 window with 1080 x 1920 pixels gives 2, so a 1920
  // x 1080 display is laid out as 3840 x 2160.
  const Vec2 pixelsPerPoint = drawableSize_ / glm::max(windowSize_, Vec2(1));
  layoutFor(display, display * pixelsPerPoint);
}

void WindowLoop::queuePointer(PointerEvent::Type type, int pointer, Vec2 windowPoint) {
  PointerEvent ev;
  ev.type = type;
  ev.pointer = pointer;
  ev.position = windowToCanvas(windowPoint, windowSize_, drawableSize_, box_);
  e_.input.queue(ev);
}

void WindowLoop::handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      e_.requestQuit();
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      // One resize can send both events; layout() reads the sizes afresh, so running twice does no
      // harm.
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          ev.window.event == SDL_WINDOWEVENT_RESIZED)
        layout();
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e_.queueFocus(true);
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) e_.queueFocus(false);
      break;
    case SDL_KEYDOWN:
      if (ev.key.keysym.sym == SDLK_F11) {
        toggleFullScreen();
      } else if (ev.key.keysym.sym == SDLK_F12) {
        pendingShot_ =
            o_.screenshotFolder + "/arcblade-" + std::to_string(e_.time.frameCount) + ".png";
      } else if (Key k = gameKey(ev.key.keysym.sym); k != Key::Count && !ev.key.repeat) {
        // Auto-repeat is filtered out above, so a held key queues a single press.
        e_.input.queue(KeyEvent{k, true});
      }
      break;
    case SDL_KEYUP:
      if (Key k = gameKey(ev.key.keysym.sym); k != Key::Count) e_.input.queue(KeyEvent{k, false});
      break;
    // Touch screens also send emulated mouse events; real touches arrive as fingers.
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = true;
        queuePointer(PointerEvent::Type::Press, 0, {float(ev.button.x), float(ev.button.y)});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
          mouseDown_) {
        mouseDown_ = false;
        queuePointer(PointerEvent::Type::Release, 0, {float(ev.button.x), float(ev.button.y)});
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && ev.motion.which != SDL_TOUCH_MOUSEID)
        queuePointer(PointerEvent::Type::Move, 0, {float(ev.motion.x), float(ev.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, 0 to 1, while queuePointer()
      // expects window units.
      Vec2 p{ev.tfinger.x * windowSize_.x, ev.tfinger.y * windowSize_.y};
      if (ev.type == SDL_FINGERDOWN) {
        // Takes the lowest free number: with fingers 1 and 2 down, lifting 1 leaves 2 as it is,
        // and the next touch becomes 1 again.
        int next = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [next](const auto& f) { return f.second == next; }))
          ++next;
        fingers_[ev.tfinger.fingerId] = next;
        queuePointer(PointerEvent::Type::Press, next, p);
        break;
      }
      auto it = fingers_.find(ev.tfinger.fingerId);
      // A finger whose press was not recorded has no pointer number, so it is ignored.
      if (it == fingers_.end()) break;
      bool up = ev.type == SDL_FINGERUP;
      queuePointer(up ? PointerEvent::Type::Release : PointerEvent::Type::Move, it->second, p);
      if (up) fingers_.erase(it);
      break;
    }
    default:
      break;
  }
}

void WindowLoop::shoot(const std::string& path) {
  Image image;
  // Reads the canvas without its bars. This runs within render(), before the buffers are swapped.
  readPixels(box_.x, box_.y, box_.width, box_.height, image);
  std::string error;
  if (savePng(path, image, error))
    log::info("screenshot written: ", path);
  else
    log::error("screenshot: ", error);
}

void WindowLoop::render(Scene& scene) {
  // A scissor left on would limit glClear and leave old pixels in the bars.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, int(drawableSize_.x), int(drawableSize_.y));
  glClearColor(0, 0, 0, 1);  // the letterbox bars
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g_.renderer().render(scene, {box_.x, box_.y, box_.width, box_.height});
  bool lastFrame = o_.frames > 0 && e_.time.frameCount >= o_.frames;
  if (lastFrame && !o_.screenshot.empty()) shoot(o_.screenshot);
  if (!pendingShot_.empty()) shoot(pendingShot_), pendingShot_.clear();
}

int WindowLoop::run() {
  layout();
  e_.rendering = true;
  e_.onRender = [this](Scene& scene) { render(scene); };
  Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  int frames = 0;
  while (running_) {
    // Serves both as the end of the last time step and as the start of this frame's budget.
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      handle(ev);
    if (!running_) break;
    float dt = float(double(frameStart - last) / double(frequency));
    last = frameStart;
    e_.step(o_.fixedDt > 0 ? o_.fixedDt : dt);
    // The frame that asked to quit is still shown before the loop ends.
    if (e_.quitRequested) running_ = false;
    SDL_GL_SwapWindow(g_.window());
    if (o_.frames > 0 && ++frames >= o_.frames) break;
    int target = e_.time.targetFrameRate;
    if (target > 0) {
      double budget = 1.0 / target;
      double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency);
      // Rounded down to whole milliseconds: at 60 frames per second the budget is 16.67 ms, so a
      // frame that took 5 ms sleeps 11. A target of zero or less does not sleep at all.
      if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000.0));
    }
  }
  // The callback captures this loop, which is gone once runWindow() returns.
  e_.onRender = nullptr;
  e_.rendering = false;
  return 0;
}

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options) {
  std::string error;
  auto g = GraphicsContext::create(options.title, options.width, options.height, true, error);
  if (!g) {
    log::error("window: ", error);
    return 1;
  }
  if (options.fullscreen) SDL_SetWindowFullscreen(g->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_GL_SetSwapInterval(0);  // the loop paces itself at the target frame rate
  WindowLoop loop(engine, options, *g);
  return loop.run();
}

}  // namespace arc
