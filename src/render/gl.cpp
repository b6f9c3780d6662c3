/*
 * Builds a shader program in two steps: Compile makes each stage, then BuildProgram attaches and
 * links them. A failure at either step deletes the objects made so far and returns 0.
 */
#include "render/gl.h"

#include <vector>

namespace render {
namespace {

GLuint Compile(GLenum type, const char* src, const char* name, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the closing null. Keeping at least one zeroed byte makes data()
    // a valid empty string when the driver has no log.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader failed to compile: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSrc, const char* fragmentSrc, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSrc, name, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSrc, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only flagged for deletion and goes away with its program, so both can be
  // released before the link status is known.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string(name) + " program failed to link: " + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace render
