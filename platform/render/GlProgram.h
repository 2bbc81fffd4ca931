#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL 3.3 context.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/math/Math.h"

namespace arc {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's log in `error`.
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
  bool build(const char* vertexSource, const char* geometrySource, const char* fragmentSource,
             std::string& error);
  void use() const { glUseProgram(id_); }
  GLint location(const char* name);
  void set(const char* name, const Mat4& m);
  void set(const char* name, const Vec3& v);
  void set(const char* name, const Vec2& v);
  void set(const char* name, const Color& c);
  void set(const char* name, float f);
  void set(const char* name, int i);

 private:
  // Looked up by the caller's literal without making a string each time.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

}  // namespace arc
