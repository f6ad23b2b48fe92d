/*
 * Compiles a vertex and a fragment stage, links them and caches uniform locations by name. The
 * context flag has to be set before the first Build, because Compile reads it to choose the header
 * placed ahead of each body.
 */
#include "platform/render/GLProgram.h"

#include "platform/render/GLShaders.h"

namespace engine::gl {
namespace {
bool esContext = false;
}

void SetEsContext(bool es) { esContext = es; }
bool EsContext() { return esContext; }

GLuint Compile(GLenum type, const char* body, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* sources[] = {gl_shaders::VersionHeader(esContext), body};
  glShaderSource(s, 2, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Program::Build(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // Attached shaders are only marked for deletion here and live on until the program is deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    if (error) *error = log;
    // id keeps the unlinked program, so an owner that checks id can still delete it.
    return false;
  }
  return true;
}

GLint Program::operator[](const char* name) {
  auto it = locations.find(name);
  if (it != locations.end()) return it->second;
  // An unknown name is cached as -1, which glUniform calls silently ignore.
  return locations.emplace(name, glGetUniformLocation(id, name)).first->second;
}

}  // namespace engine::gl
