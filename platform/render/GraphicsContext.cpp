/*
 * Starts SDL video, opens a window with a GL context and initialises the renderer inside it.
 * create() goes through these steps in that order, as each needs the one before, and on failure
 * returns nullptr with the reason in `error`. offscreen() takes the same path once for a hidden
 * context that callers then share.
 */
#include "platform/render/GraphicsContext.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace arc {
namespace {

bool initVideo(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  // No display: try the offscreen driver before giving up.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  // A driver named in the environment is respected: if it fails, the error is reported, not hidden
  // by the fallback.
  if (!chosen || !*chosen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  error = std::string("cannot start video: ") + SDL_GetError();
  return false;
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::create(const std::string& title, int width,
                                                         int height, bool visible,
                                                         std::string& error) {
  if (!initVideo(error)) return nullptr;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL |
                 (visible ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN);
  std::unique_ptr<GraphicsContext> g(new GraphicsContext());
  g->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
  if (!g->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  g->context_ = SDL_GL_CreateContext(g->window_);
  if (!g->context_) {
    error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // A failure from here on leaves context_ set, so the destructor calls shutdown() on a renderer
  // whose init() did not finish.
  if (!g->renderer_.init(error)) {
    error = "renderer: " + error;
    return nullptr;
  }
  return g;
}

GraphicsContext::~GraphicsContext() {
  if (context_) {
    // Another context may be current, and GL deletes act on whichever one is.
    makeCurrent();
    renderer_.shutdown();  // free GL objects while the context lives
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(window_);
}

void GraphicsContext::makeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

GraphicsContext* GraphicsContext::offscreen() {
  // Kept for the life of the process: tearing a GL context down during static destruction
  // races the driver's own exit handlers.
  static GraphicsContext* shared = [] {
    // Runs once even when it fails, so later calls return nullptr without a new attempt.
    std::string error;
    auto made = create("arcblade offscreen", 16, 16, false, error);
    if (!made) log::warn("offscreen rendering unavailable: ", error);
    return made.release();
  }();
  if (shared) shared->makeCurrent();
  return shared;
}

// Not a pure query: it may create the shared context, and on success leaves it current.
bool GraphicsContext::available() {
  return offscreen() != nullptr;
}

}  // namespace arc
