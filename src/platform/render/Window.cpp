/*
 * Opens an SDL window with its OpenGL context and ties both to the engine's frame. Open creates
 * them and reads the first sizes; Attach then registers systems that pump events and swap buffers.
 * Each event goes through HandleEvent, which updates the sizes, the pause state and quit requests,
 * before the registered handlers see it. The drawable size is also published through Screen.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSettings.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    // SDL keeps its last error text globally, so it is read here, before any cleanup call can
    // replace it.
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video device");
  // SDL applies these attributes when it creates the window and context, so they must all be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    auto r = fail("no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return r;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    auto r = fail(options.gles ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
    return r;  // the destructor closes the window and SDL
  }
  w->gles_ = options.gles;
  // The swap interval belongs to the current context, so this one is made current before the
  // interval is set.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The app paces frames to the target frame rate itself.
  SDL_GL_SetSwapInterval(0);
  w->UpdateSizes();
  return w;
}

Window::~Window() {
  // The engine's systems capture this window, so they are removed before anything they use is
  // destroyed. The context goes before its window.
  Detach();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Attach(Engine& engine) {
  // Attaching again first removes the earlier systems, so no frame pumps or swaps twice.
  Detach();
  engine_ = &engine;
  pollSystem_ = engine.AddSystem(
      FramePhase::PollInput, [this] { PollEvents(); }, -100);
  presentSystem_ = engine.AddSystem(
      FramePhase::Render, [this] { Present(); }, 1000);
  // A held frame (a scene loading) still answers the desktop, and keeps a resize
  // for the first frame that draws.
  heldPollSystem_ = engine.AddSystem(
      FramePhase::Held,
      [this] {
        // PollEvents clears resized_ at its start. Without this saved value, a resize in one held
        // frame would be forgotten by the next: true, then a poll without a resize, still ends as
        // true.
        const bool resized = resized_;
        PollEvents();
        resized_ = resized_ || resized;
      },
      -100);
}

void Window::Detach() {
  if (!engine_) return;
  engine_->RemoveSystem(pollSystem_);
  engine_->RemoveSystem(presentSystem_);
  engine_->RemoveSystem(heldPollSystem_);
  engine_ = nullptr;
}

int Window::AddEventHandler(std::function<void(const SDL_Event&)> handler) {
  // Ids count up from 1 and are not reused, so an old id cannot remove a newer handler.
  handlers_.push_back({nextHandler_, std::move(handler)});
  return nextHandler_++;
}

void Window::RemoveEventHandler(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Window::UpdateSizes() {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (w != width_ || h != height_ || dw != drawableWidth_ || dh != drawableHeight_) resized_ = true;
  width_ = w;
  height_ = h;
  // The drawable size is kept at 1 or more, so a division by it, such as an aspect ratio, never
  // meets zero.
  drawableWidth_ = std::max(1, dw);
  drawableHeight_ = std::max(1, dh);
  Screen::width = drawableWidth_;
  Screen::height = drawableHeight_;
}

void Window::SetPaused(bool paused) {
  // Repeated events of one state stop here, so the scene hears only of changes. With no active
  // scene the flag still changes, but nothing is told.
  if (paused == paused_) return;
  paused_ = paused;
  if (Scene* s = Scene::Active()) s->BroadcastApplicationPause(paused);
}

// Window events of another SDL window are ignored here, though the handlers still receive them.
void Window::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    if (engine_) engine_->RequestQuit();
  } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateSizes();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimized_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
        minimized_ = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusLost_ = false;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        if (engine_) engine_->RequestQuit();
        break;
      default:
        break;
    }
    // Both flags must clear before the game resumes: after a minimise that also took the focus,
    // RESTORED alone leaves it paused until FOCUS_GAINED arrives.
    SetPaused(minimized_ || focusLost_);
  }
}

void Window::PollEvents() {
  resized_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HandleEvent(e);
    // Index walk: a handler may add or remove handlers.
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i].fn(e);
  }
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

}  // namespace engine
