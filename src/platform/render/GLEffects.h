// The OpenGL passes for the marks and ribbons drawn over the opaque scene: decals
// (one batched draw of every live mark) and weapon trails (internal to the renderer).
#pragma once

#include <GL/glew.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GLProgram.h"

namespace engine {

struct FrameData;
class DecalTexture;

class GLEffectPass {
 public:
  bool Init(std::string* error);
  ~GLEffectPass();

  /// Decals: depth-tested against the opaque scene, never written to depth, pulled a
  /// little toward the camera so they do not fight with the floor they lie on; drawn
  /// before the translucent surfaces, so a floor warning shows over the blood.
  void DrawDecals(const FrameData& f);
  /// Ribbons: blended over the scene, depth-tested, both faces.
  void DrawTrails(const FrameData& f);

 private:
  int LayerOf(const DecalTexture* texture);
  gl::Program decal_, trail_;
  GLuint vao_ = 0, vbo_ = 0, masks_ = 0;
  std::unordered_map<const DecalTexture*, int> layers_;
  int layersUsed_ = 1;  // layer 0 holds the round mask
  bool fullReported_ = false;
  std::vector<float> vertices_, blended_;  // reused every frame
};

}  // namespace engine
