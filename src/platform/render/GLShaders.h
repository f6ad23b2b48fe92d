// GLSL sources of the OpenGL back end. The bodies are written for both GLSL 3.30
// core and GLSL ES 3.00; VersionHeader() supplies the version line.
#pragma once

namespace engine::gl_shaders {

/// The version line (and ES precisions) for a desktop 3.3 core or an ES 3.0 context.
const char* VersionHeader(bool es);
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kFullscreenVertex;
extern const char* const kPostFragment;
extern const char* const kSkyFragment;
extern const char* const kTextVertex;
extern const char* const kTextFragment;

}  // namespace engine::gl_shaders
