#pragma once
// OpenGL ES 3.0 through libepoxy, and the small helpers every drawer shares. Shaders are
// "#version 300 es" so the browser build can reuse them.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace render {

// Compiles and links a program; 0 with a message naming the shader and the driver's log.
GLuint BuildProgram(const char* name, const char* vertexSrc, const char* fragmentSrc, std::string* error);

}  // namespace render
