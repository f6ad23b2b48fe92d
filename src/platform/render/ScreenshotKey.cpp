/*
 * Turns an F12 press into a timestamped file name not yet present on disk and queues it with the
 * renderer, which writes the image later.
 */
#include "platform/render/ScreenshotKey.h"

#include <SDL.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>

#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace engine {

void InstallScreenshotKey(Window& window, RenderSystem& renderer, const std::filesystem::path& folder) {
  // The folder is copied into the handler, which outlives this call; the renderer is only
  // referenced.
  window.AddEventHandler([&renderer, folder](const SDL_Event& e) {
    // Key repeats are dropped so that holding F12 requests one picture.
    if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.keysym.sym != SDLK_F12) return;
    auto now = std::chrono::system_clock::now();
    std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(std::chrono::system_clock::to_time_t(now)));
    std::filesystem::path path = folder / fmt::format("screenshot-{}.png", stamp);
    // Two presses within a second get distinct names instead of overwriting.
    for (int n = 2; std::filesystem::exists(path); ++n) path = folder / fmt::format("screenshot-{}-{}.png", stamp, n);
    renderer.RequestScreenshot(path);
  });
}

}  // namespace engine
