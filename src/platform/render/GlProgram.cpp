/*
 * Compiles a vertex and a fragment shader and links them into a program whose name the caller owns
 * and must delete. Failure at either stage ends in an exception, so a returned program has linked.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace dl {

namespace {

unsigned compile(GLenum type, const std::string& source, const std::string& what) {
  const char* text = source.c_str();
  unsigned shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    // Read before the shader is deleted, as the log goes with it; longer logs are cut to the
    // buffer.
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(what + " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

unsigned GlProgram::build(const std::string& vertexSource, const std::string& fragmentSource, const std::string& what) {
  unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, what);
  unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    throw std::runtime_error("the " + what + " shaders do not link");
  }
  return program;
}

}  // namespace dl
