/*
 * Draws masked quads and ribbon strips as batches of world-space triangles that are rebuilt on the
 * CPU each frame. Init must succeed before either draw call, since it builds both programs and the
 * shared vertex array, buffer and mask texture array. DrawDecals asks LayerOf for each mark's slot
 * in that array, which uploads a mask on first sight, while DrawTrails sorts its quads into two
 * batches by blend mode. Both passes refill the same buffer and set the attribute layout again,
 * because their vertex formats differ.
 */
#include "platform/render/GLEffects.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/Decals.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Trails.h"

namespace engine {
namespace {

// Layer 0 is taken by the round mask, which leaves 15 layers for textures.
constexpr int kMaxMaskLayers = 16;
// Floats per vertex, tied to the matching Push overload and to the attribute offsets: position at
// 0, mask at 3, colour at 6.
constexpr int kDecalFloats = 10;  // position, mask uv, mask layer, colour
constexpr int kTrailFloats = 7;   // position, colour

// The third component of aMask is the array layer. All six vertices of a quad carry the same
// value, so interpolation leaves it constant.
const char* const kDecalVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aMask;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vMask;
out vec4 vColor;
void main() {
  vMask = aMask;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// GLSL ES gives sampler2DArray no default precision, so the body has to declare one. The mask's
// red channel scales alpha.
const char* const kDecalFragment = R"(
precision mediump sampler2DArray;
in vec3 vMask;
in vec4 vColor;
uniform sampler2DArray uMasks;
layout(location = 0) out vec4 oColor;
void main() {
  float coverage = texture(uMasks, vMask).r;
  if (coverage < 0.01) discard;
  oColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Colour stays at location 2 as in the decal shader, which leaves location 1 without a reader.
const char* const kTrailVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kTrailFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

// Colours are authored in display (sRGB) values; the scene image is linear.
Vector3 Linear(const Color& c) {
  // The max keeps negative input away from pow, which has no real result for it. Values above 1
  // pass through unclamped; 0.5 becomes about 0.218.
  auto f = [](float v) { return std::pow(std::max(v, 0.f), 2.2f); };
  return {f(c.r), f(c.g), f(c.b)};
}

void Push(std::vector<float>& out, const Vector3& p, float u, float v, float layer, const Vector3& c, float a) {
  out.insert(out.end(), {p.x, p.y, p.z, u, v, layer, c.x, c.y, c.z, a});
}

void Push(std::vector<float>& out, const Vector3& p, const Vector3& c, float a) {
  out.insert(out.end(), {p.x, p.y, p.z, c.x, c.y, c.z, a});
}

}  // namespace

// Programs come first, so a shader error returns with the other handles still 0, and GL ignores
// deletes of 0. A program already built is left for the destructor.
bool GLEffectPass::Init(std::string* error) {
  if (!decal_.Build(kDecalVertex, kDecalFragment, error) || !trail_.Build(kTrailVertex, kTrailFragment, error))
    return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenTextures(1, &masks_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, masks_);
  const int n = DecalTexture::kResolution;
  // Reserves every layer but fills none; a layer's texels are undefined until a glTexSubImage3D
  // call writes them.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, n, n, kMaxMaskLayers, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // There is only one mip level, and the default minifying filter expects a full chain, without
  // which the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // One byte per texel means rows may not end on the default 4-byte boundary, so they are read as
  // tightly packed and the default is put back afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, n, n, 1, GL_RED, GL_UNSIGNED_BYTE, RoundDecalMask().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return true;
}

// The GL context must still be current here.
GLEffectPass::~GLEffectPass() {
  for (gl::Program* p : {&decal_, &trail_})
    if (p->id) glDeleteProgram(p->id);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteTextures(1, &masks_);
}

// Layers are keyed by pointer and stay assigned for the life of the pass, so a mask is uploaded
// once and later changes to it are not picked up. Null means the round mask.
int GLEffectPass::LayerOf(const DecalTexture* texture) {
  if (!texture) return 0;
  auto it = layers_.find(texture);
  if (it != layers_.end()) return it->second;
  // Textures one to fifteen get layers 1 to 15; the next finds layersUsed_ at 16 and shares layer
  // 0. Storing that 0 lets later lookups return early, and the flag limits the log to one line.
  if (layersUsed_ >= kMaxMaskLayers) {
    if (!fullReported_)
      Log(fmt::format("{}: more than {} decal textures in use; the rest are drawn as round spots", texture->name,
                      kMaxMaskLayers - 1));
    fullReported_ = true;
    return layers_[texture] = 0;
  }
  const int layer = layersUsed_++;
  const int n = DecalTexture::kResolution;
  glBindTexture(GL_TEXTURE_2D_ARRAY, masks_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, n, n, 1, GL_RED, GL_UNSIGNED_BYTE, texture->Mask().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return layers_[texture] = layer;
}

void GLEffectPass::DrawDecals(const FrameData& f) {
  if (f.decals.empty()) return;
  vertices_.clear();
  for (const DecalDraw& d : f.decals) {
    const DecalInstance& m = *d.decal;
    const float layer = float(LayerOf(m.texture));
    const Vector3 c = Linear(m.color);
    const float a = m.color.a * d.opacity;
    // The axes are half extents: with position (0,0,0), axisU (1,0,0) and axisV (0,0,2) the
    // corners run from (-1,0,-2) to (1,0,2).
    const Vector3 p00 = m.position - m.axisU - m.axisV, p10 = m.position + m.axisU - m.axisV;
    const Vector3 p11 = m.position + m.axisU + m.axisV, p01 = m.position - m.axisU + m.axisV;
    // Two triangles share the p00 to p11 diagonal, so each decal adds 6 vertices, or 60 floats.
    Push(vertices_, p00, 0, 0, layer, c, a);
    Push(vertices_, p10, 1, 0, layer, c, a);
    Push(vertices_, p11, 1, 1, layer, c, a);
    Push(vertices_, p00, 0, 0, layer, c, a);
    Push(vertices_, p11, 1, 1, layer, c, a);
    Push(vertices_, p01, 0, 1, layer, c, a);
  }
  glUseProgram(decal_.id);
  const Matrix4x4 vp = f.projection * f.view;
  glUniformMatrix4fv(decal_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(vp));
  // Unit 1: the lit pass keeps the shadow map on unit 0 and goes on drawing after this.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, masks_);
  glUniform1i(decal_["uMasks"], 1);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
  const GLsizei stride = kDecalFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnable(GL_DEPTH_TEST);
  // Lets a mark pass where its depth equals that of the surface beneath it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // The winding follows from the directions of the two axes, so culling could drop some marks.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size() / kDecalFloats));
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Depth writes must come back on, since the mask also governs later depth clears.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void GLEffectPass::DrawTrails(const FrameData& f) {
  if (f.trails.empty()) return;
  vertices_.clear();
  blended_.clear();
  for (const TrailRenderer* t : f.trails) {
    const int n = t->SampleCount(f.time);
    // A ribbon segment spans two neighbouring samples.
    if (n < 2) continue;
    std::vector<float>& out = t->additive ? vertices_ : blended_;
    // Glowing trails are pushed brighter, as particles are, so they read as light.
    const float gain = t->additive ? 1.5f : 1.f;
    for (int i = 0; i + 1 < n; ++i) {
      const TrailRenderer::Sample &a = t->SampleAt(i), &b = t->SampleAt(i + 1);
      // Colour depends on a sample's age at the frame time, so each end of a segment gets its own
      // and the GPU blends between them.
      const Color ca = t->ColorAt(f.time - a.time), cb = t->ColorAt(f.time - b.time);
      const Vector3 la = Linear(ca) * gain, lb = Linear(cb) * gain;
      const float base = std::clamp(t->baseOpacity, 0.f, 1.f);
      // Each segment is a quad of two triangles sharing the a.base to b.tip edge, so 5 samples
      // give 4 segments and 24 vertices. baseOpacity fades only the base edge: alpha 0.8 with 0.25
      // gives 0.2 there.
      Push(out, a.tip, la, ca.a);
      Push(out, a.base, la, ca.a * base);
      Push(out, b.tip, lb, cb.a);
      Push(out, a.base, la, ca.a * base);
      Push(out, b.base, lb, cb.a * base);
      Push(out, b.tip, lb, cb.a);
    }
  }
  if (vertices_.empty() && blended_.empty()) return;
  glUseProgram(trail_.id);
  const Matrix4x4 vp = f.projection * f.view;
  glUniformMatrix4fv(trail_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(vp));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // DrawDecals enables location 1 in this same vertex array; left on, it would go on fetching with
  // the decal stride from a buffer laid out differently.
  glDisableVertexAttribArray(1);
  const GLsizei stride = kTrailFloats * sizeof(float);
  glEnable(GL_DEPTH_TEST);
  // Without depth writes, overlapping ribbons do not cut each other out.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Ordinary ribbons go first so that the additive ones brighten them instead of being covered.
  for (std::vector<float>* batch : {&blended_, &vertices_}) {
    if (batch->empty()) continue;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch->size() * sizeof(float)), batch->data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glBlendFunc(GL_SRC_ALPHA, batch == &vertices_ ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch->size() / kTrailFloats));
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
