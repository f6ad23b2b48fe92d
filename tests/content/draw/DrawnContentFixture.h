// Shipped content drawn for real (Mesa under Xvfb): the window, the renderer and the
// settings every draw test starts from, and the capture they read pixels from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ContentFixture.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace content_test {

class DrawnContentTest : public ContentTest {
 protected:
  /// Call from SetUp and return when `window` is empty: the test is then skipped, having no display.
  void OpenWindow(int width, int height) {
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
    std::string error;
    engine::Window::Options o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    window->Attach(engine);
    renderer = std::make_unique<engine::RenderSystem>(engine, window.get());
  }
  void TearDown() override {
    if (scene) scene->Clear();
    renderer.reset();
    window.reset();
    ContentTest::TearDown();
  }
  /// The next frame's pixels; `saveAs` also writes them to the screenshot folder for review.
  engine::PixelImage Capture(const char* saveAs = nullptr) {
    renderer->RequestCapture();
    if (saveAs) renderer->RequestScreenshot(std::filesystem::path(BRAWLER_SHOT_DIR) / saveAs);
    Frames(1);
    return renderer->lastCapture();
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> renderer;
};

}  // namespace content_test
