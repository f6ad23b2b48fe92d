// Compiling and linking the OpenGL back end's shader programs (internal to the renderer).
#pragma once

#include <GL/glew.h>

#include <functional>
#include <map>
#include <string>

namespace engine::gl {

/// Set once the context is known: phones and Mesa's ES contexts compile GLSL ES 3.00.
void SetEsContext(bool es);
bool EsContext();

/// Compiles one stage with the context's version line; 0 (and the log in `error`) on failure.
GLuint Compile(GLenum type, const char* body, std::string* error);

// A linked program and its uniform locations, looked up once by name.
struct Program {
  GLuint id = 0;
  // Ordered with a transparent comparison, so looking a name up never builds a string.
  std::map<std::string, GLint, std::less<>> locations;
  bool Build(const char* vs, const char* fs, std::string* error);
  GLint operator[](const char* name);
};

}  // namespace engine::gl
