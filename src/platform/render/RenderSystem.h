// RenderSystem: the engine's renderer service. With a window it draws each frame
// with OpenGL; without one (headless) a null back end keeps all renderer state and
// the per-frame statistics but draws nothing.
//
// Render phase, by order: 0 the 3D scene (shadow map, lit meshes, particles) into an
// off-screen image; 50 post-processing and on-screen text onto the window; 100 is
// left for the UI overlay; 990 screenshot read-back; 1000 the window presents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Engine;
class Window;
class RenderBackend;
struct TextItem;
struct FrameData;

struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  ///< rows from the top, 4 bytes a pixel
  bool empty() const { return rgba.empty(); }
  /// The pixel at x, y from the top left (RGBA); zero outside the image.
  Color PixelAt(int x, int y) const;
};

/// Writes an image as PNG; false (with a log line naming the file) on failure.
bool WritePng(const PixelImage& image, const std::filesystem::path& path);

struct RenderStats {
  int renderers = 0;      ///< live renderers with a mesh
  int drawn = 0;          ///< of which inside the camera's view
  int shadowCasters = 0;  ///< drawn into the shadow map (0 when shadows are off)
  int particles = 0;
  int decals = 0;  ///< live decals (in view or not)
  int trails = 0;  ///< trails with a ribbon to draw
  bool shadowsOn = false;
  bool hasCamera = false;
  bool postProcessing = false;  ///< a live volume's effects were applied
};

class RenderSystem {
 public:
  /// Draws into `window` (which must outlive this), or runs the null back end when it is null.
  RenderSystem(Engine& engine, Window* window);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// The live render system, or null.
  static RenderSystem* Get();

  /// True when frames are really drawn (a window and GL).
  bool drawing() const;
  const RenderStats& stats() const { return stats_; }
  /// Off: with nothing drawn, the scene pass does no culling or draw lists and
  /// counts only the live renderers (a headless game run). On by default, so the
  /// null back end still reports what a window would draw.
  void SetPrepareUndrawnFrames(bool prepare) { prepareUndrawn_ = prepare; }

  /// Saves the final frame (UI included) as PNG once this frame is drawn.
  void RequestScreenshot(const std::filesystem::path& path);
  /// Keeps a copy of the next final frame for `lastCapture()` (tests).
  void RequestCapture() { captureRequested_ = true; }
  const PixelImage& lastCapture() const { return capture_; }
  /// Path of the last screenshot written, empty until one was.
  const std::filesystem::path& lastScreenshot() const { return lastScreenshot_; }

  /// Queues text for this frame, drawn over the 3D image and under the UI.
  /// Position in pixels from the top left; height in pixels.
  void DrawScreenText(const std::string& text, Vector2 position, float pixelHeight, Color color);

  /// Runs the scene pass now (Engine calls it in the Render phase).
  void RenderScene();
  void RenderPost();
  void ReadBack();

 private:
  Engine& engine_;
  Window* window_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<int> systems_;
  RenderStats stats_;
  bool captureRequested_ = false;
  bool prepareUndrawn_ = true;
  std::vector<std::filesystem::path> screenshotRequests_;
  std::filesystem::path lastScreenshot_;
  PixelImage capture_;
  std::vector<TextItem> text_;
  std::unique_ptr<FrameData> frame_;
  RenderSystem* previous_ = nullptr;
  const void* decalScene_ = nullptr;  ///< the scene the decal pool's marks were left in
};

/// Registers the render components with the type system.
void RegisterRenderTypes();

}  // namespace engine
