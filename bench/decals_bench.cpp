// 200 live blood decals on screen: the renderer's decal pass (gathering the live
// marks from the pool, building the batch, one draw) beside bare OpenGL drawing the
// same 200 textured quads (the same 1,200 vertices of the same layout, the same mask
// texture array, blending and depth state, one draw). Each iteration ends with
// glFinish, so the GPU's share is inside the time. Under Xvfb the GPU is Mesa's
// software rasteriser: read the ratio, not the absolute times. A third benchmark
// counts heap allocations per stamped decal once the pool has its size.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Decals.h"
#include "platform/render/GLEffects.h"
#include "platform/render/GLProgram.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Window.h"

using namespace engine;

namespace {

constexpr int kDecals = 200;

std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
  std::string error;
  Window::Options o;
  o.width = 1280;
  o.height = 720;
  o.resizable = false;
  auto w = Window::Open(o, &error);
  if (!w) state.SkipWithError(("no window: " + error).c_str());
  return w;
}

bool InitGl() {
  glewExperimental = GL_TRUE;
  const GLenum err = glewInit();
  while (glGetError() != GL_NO_ERROR) {
  }
  // A context SDL made through EGL has no GLX display to probe; the entry points are still there.
  return (err == GLEW_OK || err == GLEW_ERROR_NO_GLX_DISPLAY) && glCreateShader;
}

// The camera both sides use, over a 20 x 10 grid of marks on the floor.
Matrix4x4 ViewProjection(Engine& eng) {
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  GameObject* go = scene->CreateGameObject("Camera");
  auto* cam = go->AddComponent<Camera>();
  go->transform()->SetPosition({0, 14, -10});
  go->transform()->LookAt(Vector3(0, 0, 8));
  Screen::width = 1280;
  Screen::height = 720;
  return cam->viewProjectionMatrix();
}

Vector3 Spot(int i) { return {float(i % 20) * 1.6f - 15.f, 0.f, float(i / 20) * 1.8f}; }

// 200 marks in the shared pool, cut from four splat masks.
std::vector<std::unique_ptr<DecalTexture>> FillPool() {
  std::vector<std::unique_ptr<DecalTexture>> masks;
  for (int s = 0; s < 4; ++s) {
    masks.push_back(CreateAsset<DecalTexture>("splat"));
    masks.back()->seed = s + 1;
  }
  DecalPool::Shared().Reset(kDecals);
  for (int i = 0; i < kDecals; ++i) {
    DecalInstance d;
    d.position = Spot(i);
    d.axisU = {0.6f, 0, 0};
    d.axisV = {0, 0, 0.6f};
    d.color = {0.36f, 0.015f, 0.025f, 0.92f};
    d.texture = masks[size_t(i % 4)].get();
    d.lifetime = 1e6f;
    DecalPool::Shared().Add(d, Time::time);
  }
  return masks;
}

void Clear() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 1280, 720);
  glClearColor(0.3f, 0.3f, 0.3f, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BM_DecalPass200(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  auto window = OpenWindow(state);
  if (!window) return;
  window->MakeCurrent();
  if (!InitGl()) return state.SkipWithError("no GLEW");
  Engine eng;
  FrameData frame;
  frame.projection = ViewProjection(eng);  // view stays identity: the product is what is used
  auto masks = FillPool();
  GLEffectPass pass;
  std::string error;
  if (!pass.Init(&error)) return state.SkipWithError(error.c_str());
  auto draw = [&] {
    // What the renderer does each frame: gather the live marks, then the pass.
    frame.decals.clear();
    for (const DecalInstance& d : DecalPool::Shared().slots())
      if (float opacity = DecalPool::Fade(d, Time::time); opacity > 0.f) frame.decals.push_back({&d, opacity});
    Clear();
    pass.DrawDecals(frame);
    glFinish();
  };
  draw();  // uploads the masks, sizes the buffers
  bench::AllocScope allocs;
  for (auto _ : state) draw();
  state.counters["decals"] = double(frame.decals.size());
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  eng.SetScene(nullptr);
}

const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aMask;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vMask;
out vec4 vColor;
void main() { vMask = aMask; vColor = aColor; gl_Position = uViewProjection * vec4(aPosition, 1.0); })";
const char* const kFragment = R"(
precision mediump sampler2DArray;
in vec3 vMask;
in vec4 vColor;
uniform sampler2DArray uMasks;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uMasks, vMask).r); })";

// The same quads written straight into a buffer and drawn with a minimal shader.
void BM_BareGL200Quads(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  window->MakeCurrent();
  if (!InitGl()) return state.SkipWithError("no GLEW");
  Engine eng;
  const Matrix4x4 vp = ViewProjection(eng);
  auto masks = FillPool();
  gl::Program program;
  std::string error;
  if (!program.Build(kVertex, kFragment, &error)) return state.SkipWithError(error.c_str());
  const int n = DecalTexture::kResolution;
  GLuint texture, vao, vbo;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, n, n, 16, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int s = 0; s < 4; ++s)
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, s + 1, n, n, 1, GL_RED, GL_UNSIGNED_BYTE,
                    masks[size_t(s)]->Mask().data());
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  std::vector<float> vertices;
  vertices.reserve(size_t(kDecals) * 6 * 10);
  auto draw = [&] {
    vertices.clear();
    for (int i = 0; i < kDecals; ++i) {
      const Vector3 p = Spot(i);
      const float layer = float(i % 4 + 1);
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (auto& c : corners)
        vertices.insert(vertices.end(), {p.x + c[0] * 0.6f, p.y, p.z + c[1] * 0.6f, (c[0] + 1) * 0.5f,
                                         (c[1] + 1) * 0.5f, layer, 0.1f, 0.001f, 0.002f, 0.92f});
    }
    Clear();
    glUseProgram(program.id);
    glUniformMatrix4fv(program["uViewProjection"], 1, GL_FALSE, glm::value_ptr(vp));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glUniform1i(program["uMasks"], 0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / 10));
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFinish();
  };
  draw();
  for (auto _ : state) draw();
  glDeleteTextures(1, &texture);
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteProgram(program.id);
  eng.SetScene(nullptr);
}

// Stamping into a warm, full pool: every decal recycles the oldest mark.
void BM_StampDecalWarm(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  auto mask = CreateAsset<DecalTexture>("splat");
  GameObject* go = scene->CreateGameObject("Blood");
  auto* decal = go->AddComponent<Decal>();
  decal->textures = {mask.get()};
  decal->poolCapacity = kDecals;
  DecalPool::Shared().Reset(0);
  for (int i = 0; i < kDecals * 2; ++i) decal->Stamp();  // the pool has its size and is full
  bench::AllocScope allocs;
  for (auto _ : state) decal->Stamp();
  state.counters["allocs/decal"] = double(allocs.Per(state.iterations()));
  state.counters["live"] = DecalPool::Shared().LiveCount(Time::time);
  scene->Clear();
  eng.SetScene(nullptr);
}

}  // namespace

BENCHMARK(BM_BareGL200Quads)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_DecalPass200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_StampDecalWarm)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
