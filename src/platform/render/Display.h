// What the app needs to show the game: the window (unless headless), the renderer on
// it (the null back end without one), the F12 screenshot key, the --screenshot frame
// and pacing to the target frame rate.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

namespace engine {

class Engine;
class Window;
class RenderSystem;

class Display {
 public:
  struct Options {
    bool headless = false;
    /// Save the last of `frames` frames here, then stop (empty: no screenshot).
    std::filesystem::path screenshot;
    int frames = 0;
    /// Where F12 saves its screenshots.
    std::filesystem::path screenshotFolder;
  };
  /// Opens the window unless headless; without a display it falls back to headless with a log line.
  Display(Engine& engine, const Options& options);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  /// False when a screenshot was asked for but cannot be taken (already logged): exit with an error.
  bool ready() const;
  /// No window: nothing is drawn, and time advances 1/60 s a frame.
  bool headless() const { return window_ == nullptr; }
  /// Headless or taking a screenshot: fixed 1/60 s steps, so the same frame count shows the same picture.
  bool fixedStep() const { return headless() || !options_.screenshot.empty(); }
  /// Frames to run, 0 for until quit (a screenshot run lasts at least one frame).
  int frameLimit() const;

  /// Before frame `index` (from 0): the last frame of a screenshot run is saved.
  void BeginFrame(int index);
  /// After a windowed frame: waits out the rest of the frame at the target frame rate.
  void EndFrame(std::chrono::steady_clock::time_point frameStart);
  /// False when a screenshot was asked for and none was written.
  bool succeeded() const;

  Window* window() const { return window_.get(); }
  RenderSystem& renderer() const { return *renderer_; }

 private:
  Options options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderSystem> renderer_;
  bool ready_ = true;
};

}  // namespace engine
