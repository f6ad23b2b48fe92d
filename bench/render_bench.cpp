// 4,000 primitive meshes (200 fighters of 20 parts) seen by one camera under the sun
// with shadows: a whole renderer frame beside a floor of bare OpenGL for the same
// meshes (a depth pass and a lit pass with minimal shaders, one draw call a mesh,
// then the swap). The two do not run the same path: the renderer also shades with
// its full lighting, shadow map, sky and post-processing, so the ratio is what
// those and its own CPU work cost over the floor, not an overhead on equal work.
// Read the ratio, not the absolute times: under Xvfb the GPU is Mesa's software rasteriser.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace engine;

namespace {

constexpr int kFighters = 200;
constexpr int kParts = 20;
constexpr PrimitiveType kShapes[] = {PrimitiveType::Capsule, PrimitiveType::Sphere, PrimitiveType::Box,
                                     PrimitiveType::Cylinder, PrimitiveType::Cone};

struct Placed {
  PrimitiveType type;
  Matrix4x4 model;
};

// The same 4,000 placements for both sides: fighters on a 20 x 10 grid, parts stacked.
std::vector<Placed> Layout() {
  std::vector<Placed> out;
  for (int f = 0; f < kFighters; ++f) {
    Vector3 base(float(f % 20) * 1.6f - 15.f, 0.f, float(f / 20) * 1.8f);
    for (int p = 0; p < kParts; ++p) {
      Vector3 pos = base + Vector3(float(p % 3) * 0.3f - 0.3f, 0.2f + float(p) * 0.1f, 0.f);
      Matrix4x4 m = glm::translate(Matrix4x4(1.f), pos) * glm::scale(Matrix4x4(1.f), Vector3(0.25f));
      out.push_back({kShapes[p % 5], m});
    }
  }
  return out;
}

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

void PlaceCamera(Transform* t) {
  t->SetPosition({0, 14, -10});
  t->LookAt(Vector3(0, 0, 8));
}

void BM_Renderer4000Meshes(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  QualitySettings::Reset();
  auto window = OpenWindow(state);
  if (!window) return;
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  window->Attach(eng);
  {
    RenderSystem renderer(eng, window.get());
    GameObject* cam = scene->CreateGameObject("Camera");
    cam->AddComponent<Camera>();
    PlaceCamera(cam->transform());
    scene->CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    for (const Placed& p : Layout()) {
      GameObject* go = CreatePrimitive(p.type, "Part");
      go->transform()->SetPosition(Vector3(p.model[3]));
      go->transform()->SetLocalScale(Vector3(0.25f));
    }
    eng.Tick(1.f / 60.f);
    bench::AllocScope allocs;
    for (auto _ : state) eng.Tick(1.f / 60.f);
    state.counters["drawn"] = renderer.stats().drawn;
    state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
    scene->Clear();
  }
  eng.SetScene(nullptr);
}

GLuint Program(const char* vs, const char* fs) {
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(p);
  return p;
}

// The floor of what any renderer pays for these meshes: the same draws with minimal shaders
// (not the renderer's path: no shadow sampling, sky or post-processing).
void BM_MinimalShaderGL4000Meshes(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  window->MakeCurrent();
  glewExperimental = GL_TRUE;
  glewInit();
  while (glGetError() != GL_NO_ERROR) {
  }
  const char* vs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel, uViewProjection;
out vec3 vNormal;
void main() { vNormal = mat3(uModel) * aNormal; gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); })";
  const char* fs = R"(#version 330 core
in vec3 vNormal;
out vec4 oColor;
void main() { oColor = vec4(vec3(0.2 + 0.8 * max(dot(normalize(vNormal), vec3(0.5, 0.7, -0.3)), 0.0)), 1.0); })";
  const char* dvs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel, uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); })";
  const char* dfs = "#version 330 core\nvoid main() {}";
  GLuint lit = Program(vs, fs), depth = Program(dvs, dfs);

  struct Gpu {
    GLuint vao, count;
  };
  std::vector<Gpu> gpu;
  for (PrimitiveType t : kShapes) {
    const Mesh* m = Mesh::Primitive(t);
    GLuint vao, vbo, ibo;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m->vertices.size() * sizeof(MeshVertex)), m->vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * 4), m->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gpu.push_back({vao, GLuint(m->indices.size())});
  }
  GLuint shadowFbo, shadowMap;
  glGenFramebuffers(1, &shadowFbo);
  glGenTextures(1, &shadowMap);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 2048, 2048, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
  glDrawBuffer(GL_NONE);

  Engine eng;  // only for a camera's matrices
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  GameObject* camGo = scene->CreateGameObject("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  PlaceCamera(camGo->transform());
  Screen::width = window->drawableWidth();
  Screen::height = window->drawableHeight();
  const Matrix4x4 vp = cam->viewProjectionMatrix();
  const Matrix4x4 lightVp = glm::ortho(-20.f, 20.f, -20.f, 20.f, 0.f, 120.f) *
                            glm::lookAt(Vector3(-20, 40, -10), Vector3(0, 0, 8), Vector3(0, 1, 0));
  const std::vector<Placed> layout = Layout();
  auto pass = [&](GLuint program, const Matrix4x4& viewProjection) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    GLint model = glGetUniformLocation(program, "uModel");
    for (const Placed& p : layout) {
      const Gpu& g = gpu[size_t(p.type == PrimitiveType::Capsule    ? 0
                                : p.type == PrimitiveType::Sphere   ? 1
                                : p.type == PrimitiveType::Box      ? 2
                                : p.type == PrimitiveType::Cylinder ? 3
                                                                    : 4)];
      glBindVertexArray(g.vao);
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(p.model));
      glDrawElements(GL_TRIANGLES, GLsizei(g.count), GL_UNSIGNED_INT, nullptr);
    }
  };
  glEnable(GL_DEPTH_TEST);
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, 2048, 2048);
    glClear(GL_DEPTH_BUFFER_BIT);
    pass(depth, lightVp);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);  // as the renderer: back faces culled (outward triangles reach the screen clockwise)
    glFrontFace(GL_CW);
    pass(lit, vp);
    glDisable(GL_CULL_FACE);
    window->Present();
  }
  eng.SetScene(nullptr);
}

// The renderer's own CPU cost per frame with the null back end. prepare:1 culls
// and fills the draw lists as a window would (what the null back end reports);
// prepare:0 is a headless game run, which skips both.
void BM_Renderer4000MeshesHeadless(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  {
    RenderSystem renderer(eng, nullptr);
    renderer.SetPrepareUndrawnFrames(state.range(0) != 0);
    GameObject* cam = scene->CreateGameObject("Camera");
    cam->AddComponent<Camera>();
    PlaceCamera(cam->transform());
    scene->CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    for (const Placed& p : Layout()) {
      GameObject* go = CreatePrimitive(p.type, "Part");
      go->transform()->SetPosition(Vector3(p.model[3]));
    }
    eng.Tick(1.f / 60.f);
    for (auto _ : state) renderer.RenderScene();
    state.counters["drawn"] = renderer.stats().drawn;
    scene->Clear();
  }
  eng.SetScene(nullptr);
}

}  // namespace

BENCHMARK(BM_MinimalShaderGL4000Meshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Renderer4000Meshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Renderer4000MeshesHeadless)->ArgName("prepare")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
