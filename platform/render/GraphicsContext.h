#pragma once
// An SDL window with an OpenGL 3.3 core context and the renderer that draws into it. The
// offscreen one is hidden and made on first use; with no display it falls back to SDL's
// "offscreen" video driver (Mesa through EGL), so screenshots work on a bare machine.
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

struct SDL_Window;

namespace arc {

class GraphicsContext {
 public:
  // visible: a resizable window of that size; hidden: a 16 × 16 window used with framebuffers.
  static std::unique_ptr<GraphicsContext> create(const std::string& title, int width, int height,
                                                 bool visible, std::string& error);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // The shared hidden context (made current), or nullptr with the reason logged once.
  static GraphicsContext* offscreen();
  // True when a GL 3.3 context can be made here.
  static bool available();

  SDL_Window* window() const { return window_; }
  Renderer& renderer() { return renderer_; }
  void makeCurrent();

 private:
  GraphicsContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  Renderer renderer_;
};

}  // namespace arc
