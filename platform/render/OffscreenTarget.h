#pragma once
// A colour and depth framebuffer of one size, made and bound for as long as it lives; the default
// framebuffer is bound again when it goes. Needs a current GL context.
#include <epoxy/gl.h>

namespace arc {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // False when the driver cannot draw into a framebuffer of this size.
  bool complete() const;

 private:
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace arc
