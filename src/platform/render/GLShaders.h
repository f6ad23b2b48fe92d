// GLSL sources of the OpenGL back end. The bodies are written for both GLSL 3.30
// core and GLSL ES 3.00; GLVersionHeader() supplies the version line.
#pragma once

namespace engine::gl_shaders {

const char* VersionHeader();
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kFullscreenVertex;
extern const char* const kPostFragment;
extern const char* const kTextVertex;
extern const char* const kTextFragment;

}  // namespace engine::gl_shaders
