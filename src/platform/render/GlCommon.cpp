/*
 * Builds OpenGL programs from shader bodies that carry no version line, for desktop GL or GL ES.
 * BuildProgram compiles both stages and links them; on failure it frees what it made, fills error
 * and returns 0.
 */
#include "platform/render/GlCommon.h"

#include <vector>

namespace gl {

// GLSL ES has no default float precision in fragment shaders, so its prefix sets one.
const char* ShaderPrefix(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                "precision highp sampler2D;\n"
              : "#version 330 core\n";
}

namespace {

GLuint Compile(GLenum kind, const char* body, bool es, std::string& error) {
    const GLuint s = glCreateShader(kind);
    // The prefix goes first because #version must precede all other code. Null lengths mean that
    // both strings end in a zero byte.
    const char* parts[2] = {ShaderPrefix(es), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The log length can be 0; one zeroed character still gives a valid empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, bool es, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, es, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, es, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here, and GL frees them together with the program, so
    // deleting the program later is enough.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace gl
