/*
 * Opens the window, builds the renderer on it and gives the main loop its steps before and after
 * each frame. A null window_ means headless, and together with the screenshot path it decides
 * fixedStep(), so a window that fails to open changes the timing too. ready() holds from
 * construction on, while succeeded() has meaning only after the last frame.
 */
#include "platform/render/Display.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/Window.h"

namespace engine {

Display::Display(Engine& engine, const Options& options) : options_(options) {
  if (!options_.headless) {
    std::string error;
    window_ = Window::Open(Window::Options{}, &error);
    if (!window_) Log(fmt::format("No window ({}): running headless", error));
  }
  if (!options_.screenshot.empty() && !window_) {
    Log(fmt::format("{}: a screenshot needs a window and a display; none was taken", options_.screenshot.string()));
    ready_ = false;
  }
  if (window_) window_->Attach(engine);
  renderer_ = std::make_unique<RenderSystem>(engine, window_.get());
  if (window_ && !options_.screenshotFolder.empty())
    InstallScreenshotKey(*window_, *renderer_, options_.screenshotFolder);
}

Display::~Display() {
  renderer_.reset();  // its GL objects go while the window's context is alive
  window_.reset();
}

bool Display::ready() const { return ready_; }

// Without the floor of 1, a screenshot run with frames at 0 would have no last frame for
// BeginFrame to match.
int Display::frameLimit() const { return options_.screenshot.empty() ? options_.frames : std::max(1, options_.frames); }

void Display::BeginFrame(int index) {
  if (!options_.screenshot.empty() && index + 1 == frameLimit()) renderer_->RequestScreenshot(options_.screenshot);
}

void Display::EndFrame(std::chrono::steady_clock::time_point frameStart) {
  if (fixedStep() || QualitySettings::targetFrameRate <= 0) return;
  using Clock = std::chrono::steady_clock;
  // Counted from the frame's start: at 60, a frame that took 10 ms waits about 6.7 ms more, and
  // one that took 20 ms not at all.
  std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                 1.0 / QualitySettings::targetFrameRate)));
}

bool Display::succeeded() const { return options_.screenshot.empty() || !renderer_->lastScreenshot().empty(); }

}  // namespace engine
