// Building a shader program on a real GL context: a stage that does not compile
// leaves no shader object behind, whichever stage it is.
#include <gtest/gtest.h>

#include <set>

#include "platform/render/GLProgram.h"
#include "platform/render/GLShaders.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

constexpr const char* kBroken = "void main() { this is not a shader; }\n";

// Shader names the context holds now (the driver hands out small numbers).
std::set<GLuint> LiveShaders() {
  std::set<GLuint> live;
  for (GLuint id = 1; id < 1024; ++id)
    if (glIsShader(id)) live.insert(id);
  return live;
}

class ProgramBuild : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Window::Options o;
    o.width = 64;
    o.height = 64;
    o.resizable = false;
    std::string error;
    window = Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    window->Attach(engine);
    renderer = std::make_unique<RenderSystem>(engine, window.get());  // loads the GL entry points
    ASSERT_TRUE(renderer->drawing());
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderSystem> renderer;
};

TEST_F(ProgramBuild, AFailedStageLeavesNoShaderObjectBehind) {
  struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
    bool builds;
  } cases[] = {
      {"broken fragment", gl_shaders::kLitVertex, kBroken, false},
      {"broken vertex", kBroken, gl_shaders::kLitFragment, false},
      {"both compile", gl_shaders::kLitVertex, gl_shaders::kLitFragment, true},
  };
  const std::set<GLuint> before = LiveShaders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gl::Program program;
    std::string error;
    EXPECT_EQ(program.Build(c.vertex, c.fragment, &error), c.builds);
    EXPECT_EQ(error.empty(), c.builds) << "a failure says why: " << error;
    if (program.id) glDeleteProgram(program.id);
    EXPECT_EQ(LiveShaders(), before);
  }
}

}  // namespace
