/*
 * Compiles and links shader stages into one program and sets its uniforms by name. A build
 * compiles the stages in turn, stops at the first failure with the log in the error string, and
 * otherwise links them. Each set() finds its location through a cache and writes to the program
 * currently in use, so use() must come first.
 */
#include "platform/render/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace arc {
namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    const char* what = kind == GL_VERTEX_SHADER     ? "vertex"
                       : kind == GL_GEOMETRY_SHADER ? "geometry"
                                                    : "fragment";
    error = std::string(what) + " shader: " + log;
    glDeleteShader(shader);
    // GL never hands out 0 as a shader name, so build() can test it as failure.
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vs, const char* fs, std::string& error) {
  return build(vs, nullptr, fs, error);
}

bool GlProgram::build(const char* vs, const char* gs, const char* fs, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint g = gs ? compile(GL_GEOMETRY_SHADER, gs, error) : 0;
  // Without a geometry source g is 0 and that is no error; only a requested stage that failed
  // skips the fragment compile, leaving f at 0 for the shared cleanup.
  GLuint f = (!gs || g) ? compile(GL_FRAGMENT_SHADER, fs, error) : 0;
  if (!f) {
    glDeleteShader(v);
    if (g) glDeleteShader(g);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  if (g) glAttachShader(id_, g);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Shaders still attached are only marked for deletion and live on until the program is deleted.
  glDeleteShader(v);
  if (g) glDeleteShader(g);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    // id_ keeps the program that failed to link; the destructor deletes it.
    return false;
  }
  return true;
}

GLint GlProgram::location(const char* name) {
  auto it = locations_.find(std::string_view(name));
  if (it != locations_.end()) return it->second;
  GLint at = glGetUniformLocation(id_, name);
  // An unknown name yields -1, which is cached too; GL silently ignores uniform writes to -1.
  locations_.emplace(name, at);
  return at;
}

void GlProgram::set(const char* n, const Mat4& m) {
  glUniformMatrix4fv(location(n), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::set(const char* n, const Vec3& v) {
  glUniform3f(location(n), v.x, v.y, v.z);
}
void GlProgram::set(const char* n, const Vec2& v) {
  glUniform2f(location(n), v.x, v.y);
}
void GlProgram::set(const char* n, const Color& c) {
  glUniform4f(location(n), c.r, c.g, c.b, c.a);
}
void GlProgram::set(const char* n, float f) {
  glUniform1f(location(n), f);
}
void GlProgram::set(const char* n, int i) {
  glUniform1i(location(n), i);
}

}  // namespace arc
