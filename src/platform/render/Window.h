// Window: the SDL window with its OpenGL 3.3 core context and the event pump.
// It owns SDL's video initialisation, pumps events in the PollInput phase, hands
// every raw event to registered handlers and presents the frame at the end of
// the Render phase. SDL stays out of this header: handlers get `const SDL_Event&`
// of a forward-declared type and include <SDL.h> themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

class Engine;

class Window {
 public:
  struct Options {
    std::string title = "brawler";
    int width = 1280;
    int height = 720;
    bool hidden = false;
    bool resizable = true;
    /// An OpenGL ES 3.0 context instead of desktop 3.3 core (what phones have).
    bool gles = false;
  };
  /// Opens a window; null (and `error` filled) when there is no display or no GL 3.3 (ES 3.0).
  static std::unique_ptr<Window> Open(const Options& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Hooks the window into the frame: the event pump in PollInput (order -100), the
  /// buffer swap at the end of Render (order 1000). A close request asks the engine to quit.
  void Attach(Engine& engine);
  void Detach();

  /// Receives every SDL event (`const SDL_Event&`) after the window has handled it.
  int AddEventHandler(std::function<void(const SDL_Event&)> handler);
  void RemoveEventHandler(int id);

  /// Pumps pending events now (Attach does this every frame).
  void PollEvents();
  void Present();
  void MakeCurrent();

  /// Window size in screen coordinates, and the drawable size in pixels (they differ on high-DPI screens).
  int width() const { return width_; }
  int height() const { return height_; }
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  /// True in a frame whose events changed the window's size.
  bool resizedThisFrame() const { return resized_; }
  /// Minimised or without input focus (the game is told OnApplicationPause).
  bool paused() const { return paused_; }

  SDL_Window* handle() const { return window_; }
  /// The SDL_GLContext, for a UI back end that draws with the same context.
  void* glContext() const { return context_; }
  /// The context is OpenGL ES 3.0 (shaders are GLSL ES 3.00).
  bool gles() const { return gles_; }

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& event);
  void UpdateSizes();
  void SetPaused(bool paused);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  Engine* engine_ = nullptr;
  int pollSystem_ = 0, presentSystem_ = 0, heldPollSystem_ = 0;
  int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
  bool resized_ = false;
  bool paused_ = false;
  bool minimized_ = false, focusLost_ = false;
  struct Handler {
    int id;
    std::function<void(const SDL_Event&)> fn;
  };
  std::vector<Handler> handlers_;
  int nextHandler_ = 1;
};

}  // namespace engine
