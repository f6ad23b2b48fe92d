// The developer screenshot key: F12 saves the final frame into a folder.
#pragma once

#include <filesystem>

namespace engine {

class Window;
class RenderSystem;

/// Makes F12 save "screenshot-YYYYMMDD-HHMMSS.png" into `folder` (created when missing).
/// Both objects must outlive the window's event pump.
void InstallScreenshotKey(Window& window, RenderSystem& renderer, const std::filesystem::path& folder);

}  // namespace engine
