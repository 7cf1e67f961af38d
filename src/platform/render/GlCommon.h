#pragma once
// OpenGL for the renderer's own files (never included by game code). Mesa's and the
// vendors' libGL export every core entry point, so the prototypes are used directly.

#ifdef __EMSCRIPTEN__
// WebGL 2, which is OpenGL ES 3.0.
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <string>

namespace gl {

// The first line(s) of every shader: desktop GLSL 3.30 or GLSL ES 3.00 with precisions.
// The shader bodies keep to what both languages share.
const char* ShaderPrefix(bool es);
// A linked program, or 0 with the compiler's message in `error`.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, bool es, std::string& error);

}  // namespace gl
