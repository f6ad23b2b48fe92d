// The OpenGL 3.3 core back end: shadow map, lit meshes, decals, trails and particles into an HDR
// image, then post-processing and on-screen text onto the window's back buffer.
#include <GL/glew.h>
#include <fmt/format.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/GLEffects.h"
#include "platform/render/GLProgram.h"
#include "platform/render/GLShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace engine {
namespace {

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Undoes display gamma with a plain 2.2 power, so 0.5 becomes about 0.22, and drops alpha.
// Negative channels are raised to 0 first, because a fractional power of a negative number is NaN.
Vector3 LinearRgb(const Color& c) {
  auto f = [](float v) { return std::pow(std::max(v, 0.f), 2.2f); };
  return {f(c.r), f(c.g), f(c.b)};
}

using gl::Program;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

// One 512 by 512 atlas holding the 96 characters from 32 to 127, baked 40 pixels high; DrawText
// scales its quads from that height. ready is set only once the texture is uploaded, and until
// then DrawText draws nothing.
struct BakedFont {
  static constexpr int kSize = 512;
  static constexpr float kBakeHeight = 40.f;
  GLuint texture = 0;
  std::array<stbtt_bakedchar, 96> chars{};
  bool ready = false;
};

// Needs the same GL context current from Init to the destructor. In a frame RenderScene comes
// first: it sets width_ and height_ and fills the scene image that RenderPost reads, and
// ReadPixels then copies what RenderPost left in the back buffer. The passes share GL state, so
// each one sets what it needs and puts back what would upset the next.
class GLBackend final : public RenderBackend {
 public:
  bool Init(std::string* error);
  ~GLBackend() override;
  bool drawing() const override { return true; }
  void RenderScene(const FrameData& f) override;
  void RenderPost(const FrameData& f, const std::vector<TextItem>& text) override;
  bool ReadPixels(PixelImage& out) override;

 private:
  const GpuMesh& Upload(const Mesh& mesh);
  void ResizeTargets(int w, int h);
  void ResizeShadowMap(int size);
  void DrawShadowMap(const FrameData& f);
  void DrawSky(const FrameData& f);
  void DrawOpaque(const FrameData& f);
  void DrawParticles(const FrameData& f);
  void DrawText(const FrameData& f, const std::vector<TextItem>& text);
  void LoadFont();

  GLEffectPass effects_;
  Program lit_, depth_, particle_, post_, text_, sky_;
  // Keyed by the mesh's address, with the version last uploaded beside its buffers. An
  // unordered_map keeps references to its elements valid when it grows, so the reference Upload
  // returns survives later uploads.
  std::unordered_map<const Mesh*, std::pair<uint64_t, GpuMesh>> meshes_;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int targetW_ = 0, targetH_ = 0;
  // The scene is drawn multisampled where the GPU can, then resolved into the scene
  // image the post pass reads: edges stop shimmering as the camera moves.
  void ResizeMultisample(int w, int h, GLenum colorFormat);
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  // 0 means the scene is drawn straight into sceneFbo_; RenderScene goes by this both to pick its
  // framebuffer and to decide whether to resolve.
  int msaaSamples_ = 0;
  bool msaaReported_ = false;
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  int shadowSize_ = 0;
  // A core context refuses to draw with no vertex array bound, so the passes that use no vertex
  // attributes bind this one.
  GLuint emptyVao_ = 0;
  // Shared by particles and text, whose vertex layouts differ, so each pass describes its
  // attributes again before it draws.
  GLuint dynVao_ = 0, dynVbo_ = 0;
  std::vector<float> scratch_, shadowScratch_;  // reused every frame
  BakedFont font_;
  int width_ = 0, height_ = 0;
};

bool GLBackend::Init(std::string* error) {
  // Makes GLEW load the entry points it can find even when a core context does not advertise them
  // in the old extension string.
  glewExperimental = GL_TRUE;
  GLenum err = glewInit();
  // GLEW's own probe leaves GL_INVALID_ENUM behind on core contexts; it is harmless.
  while (glGetError() != GL_NO_ERROR) {
  }
  // A GLEW built for GLX reports a missing GLX display when the context came another way, for
  // example through EGL. That alone is no reason to give up; the glCreateShader test below decides
  // whether functions were really loaded.
  if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY) {
    if (error) *error = reinterpret_cast<const char*>(glewGetErrorString(err));
    return false;
  }
  if (!glCreateShader) {
    if (error) *error = "no OpenGL 3.3 entry points";
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It runs before the programs are built.
  gl::SetEsContext(version && std::string(version).rfind("OpenGL ES", 0) == 0);
  std::string e;
  if (!lit_.Build(gl_shaders::kLitVertex, gl_shaders::kLitFragment, &e) ||
      !depth_.Build(gl_shaders::kDepthVertex, gl_shaders::kDepthFragment, &e) ||
      !particle_.Build(gl_shaders::kParticleVertex, gl_shaders::kParticleFragment, &e) ||
      !post_.Build(gl_shaders::kFullscreenVertex, gl_shaders::kPostFragment, &e) ||
      !text_.Build(gl_shaders::kTextVertex, gl_shaders::kTextFragment, &e) ||
      !sky_.Build(gl_shaders::kFullscreenVertex, gl_shaders::kSkyFragment, &e)) {
    if (error) *error = "shader: " + e;
    return false;
  }
  if (!effects_.Init(&e)) {
    if (error) *error = "decal or trail shader: " + e;
    return false;
  }
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  // Gives shadowMap_ and shadowSize_ real values from the start: DrawOpaque binds the map and
  // divides by its size even in frames without shadows. A frame with shadows then resizes it to
  // its own setting.
  ResizeShadowMap(1024);
  // A missing font only turns the text off; it does not make Init fail.
  LoadFont();
  return true;
}

// Must run while the context is still current. GL ignores the name 0 when deleting, so the
// multisample objects need no check on a GPU where none were made.
GLBackend::~GLBackend() {
  for (auto& [mesh, entry] : meshes_) {
    glDeleteVertexArrays(1, &entry.second.vao);
    glDeleteBuffers(1, &entry.second.vbo);
    glDeleteBuffers(1, &entry.second.ibo);
  }
  for (Program* p : {&lit_, &depth_, &particle_, &post_, &text_, &sky_})
    if (p->id) glDeleteProgram(p->id);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteTextures(1, &sceneColor_);
  glDeleteTextures(1, &sceneDepth_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &dynVao_);
  glDeleteBuffers(1, &dynVbo_);
  if (font_.texture) glDeleteTextures(1, &font_.texture);
}

// Returns the mesh's GPU copy, filling it on first use and again whenever the version differs. A
// changed mesh keeps its names and only gets new contents, so the attribute setup stays valid. The
// vertex array may or may not be left bound, so callers bind it themselves.
const GpuMesh& GLBackend::Upload(const Mesh& mesh) {
  auto& entry = meshes_[&mesh];
  GpuMesh& g = entry.second;
  // A new entry starts zeroed, so the vao test is what marks a mesh as never uploaded; its version
  // alone could happen to equal the entry's initial 0.
  if (g.vao && entry.first == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  entry.first = mesh.version();
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this has to come after
  // glBindVertexArray; glDrawElements later finds the indices through it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  g.count = GLsizei(mesh.indices.size());
  return g;
}

// Reallocates the scene image only when the size changes. The names are made once and given new
// storage, and the multisampled copy is resized along with them, so both framebuffers keep the
// same size as the resolve requires.
void GLBackend::ResizeTargets(int w, int h) {
  if (w == targetW_ && h == targetH_ && sceneFbo_) return;
  targetW_ = w;
  targetH_ = h;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenTextures(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  // GL's default minifying filter expects mipmaps; with none made, the texture would be incomplete
  // and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, sceneDepth_);
  // A texture and not a renderbuffer, because RenderPost samples the depth.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // ES 3.0 treats a depth texture read without comparison as incomplete under linear filtering, so
  // this stays at nearest.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
  GLenum colorFormat = GL_RGBA16F;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Plain ES 3.0 GPUs may not render into half floats: fall back to 8 bits a channel.
    colorFormat = GL_RGBA8;
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    // The texture is still attached to sceneFbo_, so giving it new storage is enough and the
    // status can be checked again at once.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
      Log("Renderer: no half-float render targets on this GPU; the scene image has 8 bits a channel");
    else
      Log(fmt::format("Renderer: the {}x{} scene image is incomplete on this GPU", w, h));
  }
  ResizeMultisample(w, h, colorFormat);
}

// Makes the multisampled twin of the scene image, or sets msaaSamples_ to 0 when the GPU cannot
// provide it. Expects sceneFbo_ to exist and leaves it bound.
void GLBackend::ResizeMultisample(int w, int h, GLenum colorFormat) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // At most 4 samples: a GPU offering 8 gets 4, one offering 2 gets 2, and one offering 1 goes
  // without, since a single sample smooths nothing.
  msaaSamples_ = std::min(4, int(maxSamples));
  if (msaaSamples_ < 2) {
    msaaSamples_ = 0;
    return;
  }
  if (!msaaFbo_) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
  }
  while (glGetError() != GL_NO_ERROR) {
  }  // earlier errors are not this allocation's
  // The same formats as the scene image, so the resolve is a plain blit.
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, colorFormat, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  // Both tests are needed: a refused format or lack of memory shows up as a GL error, an
  // unsupported combination as an incomplete framebuffer. Each resize tries again, but the failure
  // is logged once.
  if (glGetError() != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (!msaaReported_)
      Log(fmt::format("Renderer: no {}x multisampled scene image on this GPU; edges are drawn without it",
                      msaaSamples_));
    msaaReported_ = true;
    msaaSamples_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
}

void GLBackend::ResizeShadowMap(int size) {
  if (size == shadowSize_) return;
  shadowSize_ = size;
  if (!shadowFbo_) {
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowMap_);
  }
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Together with the comparison mode below, linear filtering lets one lookup blend the results of
  // neighbouring depth tests, which softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup now returns the outcome of a test instead of a depth: it passes where the reference
  // is at or nearer than the stored depth, meaning nothing closer to the light covers the point.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are switched off; desktop GL 3.3
  // would otherwise call the framebuffer incomplete. Both settings belong to shadowFbo_ and so are
  // needed only here.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

// Draws the depth of all casters as the light sees them. It leaves its own framebuffer, viewport
// and disabled culling behind, so RenderScene binds its target afterwards and DrawOpaque turns
// culling back on.
void GLBackend::DrawShadowMap(const FrameData& f) {
  ResizeShadowMap(f.shadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // thin shapes and open planes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, more on steep slopes, so that a lit
  // surface does not shadow itself through rounding. It is switched off after the loop, or the
  // visible scene would be shifted as well.
  glPolygonOffset(1.5f, 2.f);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_["uLightViewProjection"], 1, GL_FALSE, glm::value_ptr(f.lightViewProjection));
  GLint model = depth_["uModel"];
  for (const DrawItem& d : f.casters) {
    const GpuMesh& g = Upload(*d.mesh);
    glBindVertexArray(g.vao);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GLBackend::DrawSky(const FrameData& f) {
  // Behind everything: drawn first with no depth, the scene then covers it.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id);
  // Takes a point on the screen back to world space, from which a view direction for the pixel can
  // be worked out.
  const Matrix4x4 inverse = glm::inverse(f.projection * f.view);
  glUniformMatrix4fv(sky_["uInverseViewProjection"], 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(sky_["uCameraPosition"], 1, glm::value_ptr(f.cameraPosition));
  glUniform3fv(sky_["uZenith"], 1, glm::value_ptr(Rgb(f.skyZenith)));
  glUniform3fv(sky_["uHorizon"], 1, glm::value_ptr(Rgb(f.skyHorizon)));
  glUniform3fv(sky_["uGround"], 1, glm::value_ptr(Rgb(f.ambientGround)));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_DEPTH_TEST);
  // Depth writes must be back on for the opaque meshes, and the mask would also stop a later
  // glClear from clearing depth.
  glDepthMask(GL_TRUE);
}

// Draws in three steps: opaque items, then decals, then translucent items from far to near. Light,
// ambient and fog colours are sent as stored; only material colours go through LinearRgb.
void GLBackend::DrawOpaque(const FrameData& f) {
  Program& p = lit_;
  glUseProgram(p.id);
  const Matrix4x4 vp = f.projection * f.view;
  glUniformMatrix4fv(p["uViewProjection"], 1, GL_FALSE, glm::value_ptr(vp));
  glUniformMatrix4fv(p["uLightViewProjection"], 1, GL_FALSE, glm::value_ptr(f.lightViewProjection));
  glUniform3fv(p["uLightDirection"], 1, glm::value_ptr(f.lightDirection));
  // Without a light the colour is black, so the program needs no separate switch for it.
  Vector3 lightColor = f.hasLight ? Rgb(f.lightColor) : Vector3(0);
  glUniform3fv(p["uLightColor"], 1, glm::value_ptr(lightColor));
  glUniform3fv(p["uAmbientSky"], 1, glm::value_ptr(Rgb(f.ambientSky)));
  glUniform3fv(p["uAmbientGround"], 1, glm::value_ptr(Rgb(f.ambientGround)));
  glUniform3fv(p["uCameraPosition"], 1, glm::value_ptr(f.cameraPosition));
  glUniform1i(p["uSoftShadows"], f.softShadows ? 1 : 0);
  glUniform1f(p["uShadowStrength"], f.shadowStrength);
  glUniform1f(p["uShadowBias"], f.shadowBias);
  glUniform1f(p["uShadowTexel"], 1.f / float(shadowSize_));
  glUniform1i(p["uFog"], f.fog ? 1 : 0);
  glUniform3fv(p["uFogColor"], 1, glm::value_ptr(Rgb(f.fogColor)));
  glUniform2f(p["uFogRange"], f.fogStart, f.fogEnd);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glUniform1i(p["uShadowMap"], 0);
  // Looked up once here and reused for each item drawn below.
  const GLint model = p["uModel"], normal = p["uNormalMatrix"], color = p["uColor"], color2 = p["uColor2"],
              checker = p["uCheckerScale"], emission = p["uEmission"], rim = p["uRimColor"], rimPower = p["uRimPower"],
              gloss = p["uGloss"], unlit = p["uUnlit"], shadows = p["uShadows"];
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Draws one item with the program already in use, so lit_ must be current at each call. It sets
  // every per-item uniform, including defaults, because a value left from the previous item would
  // otherwise carry over.
  auto draw = [&](const DrawItem& d) {
    const GpuMesh& g = Upload(*d.mesh);
    const Material& m = *d.material;
    glBindVertexArray(g.vao);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale
    // of (2, 1, 1) multiplies a normal's x by 0.5, not 2.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(nm));
    Color c = m.GetColor("_Color");
    Vector3 lc = LinearRgb(c);
    glUniform4f(color, lc.x, lc.y, lc.z, c.a);
    // With no second colour the first is sent twice, so any mix of the two gives the same colour.
    glUniform3fv(color2, 1, glm::value_ptr(m.HasColor("_Color2") ? LinearRgb(m.GetColor("_Color2")) : lc));
    glUniform1f(checker, m.GetFloat("_CheckerScale"));
    glUniform3fv(emission, 1,
                 glm::value_ptr(m.HasColor("_EmissionColor") ? LinearRgb(m.GetColor("_EmissionColor")) : Vector3(0)));
    glUniform3fv(rim, 1, glm::value_ptr(m.HasColor("_RimColor") ? LinearRgb(m.GetColor("_RimColor")) : Vector3(0)));
    glUniform1f(rimPower, m.HasFloat("_RimPower") ? m.GetFloat("_RimPower") : 3.f);
    glUniform1f(gloss, m.HasFloat("_Glossiness") ? m.GetFloat("_Glossiness") : 0.2f);
    glUniform1i(unlit, m.shader == "Unlit" ? 1 : 0);
    glUniform1i(shadows, f.shadows && d.receiveShadows ? 1 : 0);
    // The world is left-handed and the view flips it into GL's right-handed space, so
    // outward (counter-clockwise) triangles reach the screen clockwise; a mirrored object
    // flips them once more.
    glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.f ? GL_CCW : GL_CW);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  };
  // Used for both loops below, so each item falls into exactly one of them. Alpha 0.999 and above
  // counts as opaque, which absorbs rounding near 1.
  auto translucent = [](const DrawItem& d) { return d.material->GetColor("_Color").a < 0.999f; };
  for (const DrawItem& d : f.opaque)
    if (!translucent(d)) draw(d);
  // Translucent surfaces (telegraphs, glows) blend over the opaque scene, farthest first.
  std::vector<std::pair<float, const DrawItem*>> blended;
  // Column 3 of the model matrix is the object's origin, so the order is by object and not by
  // triangle. The pointers refer into f.opaque, which does not change during the pass.
  for (const DrawItem& d : f.opaque)
    if (translucent(d)) blended.emplace_back(glm::distance(Vector3(d.model[3]), f.cameraPosition), &d);
  // Blood and other marks lie on the opaque floor, under the translucent warnings drawn next.
  effects_.DrawDecals(f);
  // The decal pass may leave another program and culling state behind. Uniform values are stored
  // in the program itself, so those set above still hold.
  glUseProgram(p.id);
  glEnable(GL_CULL_FACE);
  if (!blended.empty()) {
    std::sort(blended.begin(), blended.end(), [](auto& a, auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces still test depth, so opaque ones hide them, but they do not write it,
    // or a near one could cut out whatever is drawn later behind it.
    glDepthMask(GL_FALSE);
    for (auto& [distance, d] : blended) draw(*d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Back to GL's default winding, since the lambda leaves whichever the last item needed.
  glFrontFace(GL_CCW);
}

// Builds camera-facing quads on the CPU, in world space, and draws each system with one call.
// Neither systems nor particles are sorted; they blend in the order they are stored.
void GLBackend::DrawParticles(const FrameData& f) {
  if (f.particles.empty()) return;
  glUseProgram(particle_.id);
  const Matrix4x4 vp = f.projection * f.view;
  glUniformMatrix4fv(particle_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(vp));
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  // Nine floats a vertex: position (3), corner (2), colour with alpha (4).
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const ParticleSystem* ps : f.particles) {
    scratch_.clear();
    for (const Particle& p : ps->particles()) {
      Color c = ps->ColorAt(p);
      Vector3 lc = LinearRgb(c) * (ps->additive ? 2.f : 1.f);
      float half = ps->SizeAt(p) * 0.5f;
      for (auto& k : corners) {
        // The corners run from -1 to 1, hence half the size: a particle of size 0.4 reaches 0.2
        // each way along the camera's right and up axes.
        Vector3 pos = p.position + (f.cameraRight * k[0] + f.cameraUp * k[1]) * half;
        scratch_.insert(scratch_.end(), {pos.x, pos.y, pos.z, k[0], k[1], lc.x, lc.y, lc.z, c.a});
      }
    }
    // Additive particles only add light, so their order does not matter; the others cover what
    // lies behind them according to alpha.
    glBlendFunc(GL_SRC_ALPHA, ps->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Replacing the whole store for each system lets the driver hand out fresh memory instead of
    // waiting for the previous draw to finish reading.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
    // Ten particles make 10 × 6 × 9 = 540 floats, and so 60 vertices; an empty system draws none.
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(scratch_.size() / 9));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Renders the frame into the scene image, never to the window. Without a camera it only clears to
// the background colour, and the resolve still runs so that RenderPost has a valid image.
void GLBackend::RenderScene(const FrameData& f) {
  // A size of 0 is raised to 1, because RenderPost divides by both and the targets need at least
  // one pixel.
  width_ = std::max(1, f.width);
  height_ = std::max(1, f.height);
  ResizeTargets(width_, height_);
  // Scissor and colour mask limit glClear as well as drawing, so anything left over from other
  // drawing since the last frame is reset first.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (f.shadows) DrawShadowMap(f);
  // Chosen only now because ResizeTargets settles msaaSamples_ and the shadow pass binds a
  // framebuffer of its own.
  glBindFramebuffer(GL_FRAMEBUFFER, msaaSamples_ ? msaaFbo_ : sceneFbo_);
  glViewport(0, 0, width_, height_);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (f.hasCamera) {
    if (f.sky) DrawSky(f);
    DrawOpaque(f);
    effects_.DrawTrails(f);
    DrawParticles(f);
    glBindVertexArray(0);
  }
  if (msaaSamples_) {
    // Resolve: the post pass reads the scene image and its depth.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    // Both rectangles are the same size, as a multisample resolve demands, and GL allows only
    // nearest filtering when depth is copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  }
}

// Draws the scene image onto the window through the post program, then the text on top, so the
// colour adjustments do not touch the text. Sizes come from the last RenderScene.
void GLBackend::RenderPost(const FrameData& f, const std::vector<TextItem>& text) {
  const PostSettings& s = f.post;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  Program& p = post_;
  glUseProgram(p.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glUniform1i(p["uScene"], 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sceneDepth_);
  glUniform1i(p["uDepth"], 1);
  glActiveTexture(GL_TEXTURE0);
  glUniform2f(p["uTexel"], 1.f / float(width_), 1.f / float(height_));
  glUniform2f(p["uNearFar"], f.nearPlane, f.farPlane);
  glUniform1f(p["uAspect"], float(width_) / float(height_));
  glUniform1i(p["uColorAdjustments"], s.colorAdjustments ? 1 : 0);
  glUniform1f(p["uExposure"], s.exposure);
  glUniform1f(p["uContrast"], std::clamp(s.contrast, -100.f, 100.f));
  glUniform1f(p["uSaturation"], std::clamp(s.saturation, -100.f, 100.f));
  glUniform3fv(p["uColorFilter"], 1, glm::value_ptr(LinearRgb(s.colorFilter)));
  glUniform1i(p["uTonemap"], int(s.tonemap));
  glUniform1i(p["uVignette"], s.vignette ? 1 : 0);
  glUniform1f(p["uVignetteIntensity"], std::clamp(s.vignetteIntensity, 0.f, 1.f));
  glUniform1f(p["uVignetteSmoothness"], std::clamp(s.vignetteSmoothness, 0.01f, 1.f));
  glUniform3fv(p["uVignetteColor"], 1, glm::value_ptr(LinearRgb(s.vignetteColor)));
  glUniform1i(p["uDepthOfField"], s.depthOfField ? 1 : 0);
  // The radius is a percentage of the image height, so the blur looks alike at any resolution: 1.5
  // at 1080 rows is 16.2 pixels.
  glUniform3f(p["uDofParams"], s.dofStart, s.dofEnd, std::clamp(s.dofRadius, 0.f, 1.5f) * 0.01f * float(height_));
  glUniform1i(p["uLiftGammaGain"], s.liftGammaGain ? 1 : 0);
  // rgb tints the range and w shifts it; 1, 1, 1, 0 leaves the image as it is.
  glUniform3f(p["uLift"], (s.lift.x - 1.f + s.lift.w) * 0.25f, (s.lift.y - 1.f + s.lift.w) * 0.25f,
              (s.lift.z - 1.f + s.lift.w) * 0.25f);
  glUniform3f(p["uGamma"], s.gamma.x + s.gamma.w, s.gamma.y + s.gamma.w, s.gamma.z + s.gamma.w);
  // Here w multiplies, while in lift and gamma it adds: x = 1 with w = 0.2 gives a gain of 1.2, a
  // gamma of 1.2 and a lift of 0.05.
  glUniform3f(p["uGain"], s.gain.x * (1.f + s.gain.w), s.gain.y * (1.f + s.gain.w), s.gain.z * (1.f + s.gain.w));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  DrawText(f, text);
  glBindVertexArray(0);
}

// Takes the first candidate that can be read and is not empty, bakes it into the atlas and keeps
// only the texture and the glyph table. Each failure is logged and leaves ready false.
void GLBackend::LoadFont() {
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  std::vector<unsigned char> data;
  for (const char* path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    data.assign(std::istreambuf_iterator<char>(in), {});
    if (!data.empty()) break;
  }
  if (data.empty()) {
    Log("Renderer: no DejaVu font found (install fonts-dejavu-core); on-screen text is off");
    return;
  }
  std::vector<unsigned char> bitmap(size_t(BakedFont::kSize) * BakedFont::kSize);
  if (stbtt_BakeFontBitmap(data.data(), 0, BakedFont::kBakeHeight, bitmap.data(), BakedFont::kSize, BakedFont::kSize,
                           32, 96, font_.chars.data()) == 0) {
    Log("Renderer: the font could not be baked; on-screen text is off");
    return;
  }
  glGenTextures(1, &font_.texture);
  glBindTexture(GL_TEXTURE_2D, font_.texture);
  // The bitmap's rows are packed with no padding, which alignment 1 states for any kSize; 4 is
  // GL's default and is put back for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, BakedFont::kSize, BakedFont::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  font_.ready = true;
}

// Lays out each item as two triangles a character and draws it twice, first as a shadow and then
// in its colour. Relies on RenderPost having turned off depth testing and culling.
void GLBackend::DrawText(const FrameData& /*f*/, const std::vector<TextItem>& items) {
  if (items.empty() || !font_.ready) return;
  glUseProgram(text_.id);
  glUniform2f(text_["uScreen"], float(width_), float(height_));
  glUniform1i(text_["uFont"], 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture);
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  // DrawParticles leaves attribute 2 enabled in this shared vertex array, with a stride of 36
  // bytes; the text's smaller vertices do not supply it.
  glDisableVertexAttribArray(2);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const TextItem& t : items) {
    scratch_.clear();
    const float scale = t.pixelHeight / BakedFont::kBakeHeight;
    // The pen position, in baked pixels and advanced by stbtt_GetBakedQuad; scale is applied only
    // to the finished corners. Text 20 pixels high has a scale of 0.5.
    float x = 0, y = 0;
    for (unsigned char ch : t.text) {
      // Keeps ch - 32 within the table's 0 to 95. Skipped bytes, line breaks and UTF-8 sequences
      // among them, do not move the pen, so an item is always one line.
      if (ch < 32 || ch >= 128) continue;
      stbtt_aligned_quad q;
      stbtt_GetBakedQuad(font_.chars.data(), BakedFont::kSize, BakedFont::kSize, ch - 32, &x, &y, &q, 1);
      float x0 = t.position.x + q.x0 * scale, x1 = t.position.x + q.x1 * scale;
      // The quad's y is measured from the baseline and is negative above it. Adding 0.8 of the
      // bake height makes position.y the top of the line: at 20 pixels the baseline lies 16 below
      // it.
      float y0 = t.position.y + (q.y0 + BakedFont::kBakeHeight * 0.8f) * scale;
      float y1 = t.position.y + (q.y1 + BakedFont::kBakeHeight * 0.8f) * scale;
      scratch_.insert(scratch_.end(), {x0, y0, q.s0, q.t0, x1, y0, q.s1, q.t0, x1, y1, q.s1, q.t1,
                                       x0, y0, q.s0, q.t0, x1, y1, q.s1, q.t1, x0, y1, q.s0, q.t1});
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
    // A soft drop shadow keeps the text readable on bright floors.
    glUniform4f(text_["uColor"], 0.f, 0.f, 0.f, t.color.a * 0.6f);
    std::vector<float>& shifted = shadowScratch_;
    shifted = scratch_;
    // Four floats a vertex, of which only x and y move; the atlas coordinates stay. The shift is
    // 2.4 pixels for text 40 high, and 1 for text 10 high, where 6 percent would be only 0.6.
    for (size_t i = 0; i < shifted.size(); i += 4) {
      shifted[i] += std::max(1.f, t.pixelHeight * 0.06f);
      shifted[i + 1] += std::max(1.f, t.pixelHeight * 0.06f);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shifted.size() * sizeof(float)), shifted.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(shifted.size() / 4));
    // The shadow's draw was issued earlier and keeps the data it was given, so the same buffer can
    // be refilled for the text itself.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
    glUniform4f(text_["uColor"], t.color.r, t.color.g, t.color.b, t.color.a);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(scratch_.size() / 4));
  }
  glDisable(GL_BLEND);
}

// Copies the window's back buffer, at the size of the last RenderScene, and returns false if GL
// reports an error. It must run before the buffers are swapped, since the back buffer's contents
// are undefined afterwards.
bool GLBackend::ReadPixels(PixelImage& out) {
  out.width = width_;
  out.height = height_;
  out.rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
  std::vector<uint8_t> raw(out.rgba.size());
  // Only this read's errors count: a stale one (the UI back end sets desktop-only
  // state that an ES context refuses) says nothing about the pixels.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL rows start at the bottom; images start at the top.
  const size_t row = size_t(width_) * 4;
  // With a height of 3, output row 0 comes from raw row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < height_; ++y) std::copy_n(&raw[size_t(height_ - 1 - y) * row], row, &out.rgba[size_t(y) * row]);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

// The one way to get a GLBackend from outside, as the class is local to its unnamed namespace.
// Needs a current GL context; returns null if Init fails, with the reason in *error when error is
// not null.
std::unique_ptr<RenderBackend> CreateGLBackend(std::string* error) {
  auto backend = std::make_unique<GLBackend>();
  if (!backend->Init(error)) return nullptr;
  return backend;
}

}  // namespace engine
