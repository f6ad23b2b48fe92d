// Scenes by build index: loading (at once or off the main thread), the active
// build index, and quitting. Scenes are JSON files of the asset database;
// assets outlive every scene load.
#pragma once

#include <atomic>
#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetDatabase;
class Engine;

/// The progress of an asynchronous load. `isDone` turns true at the frame
/// boundary where the new scene is swapped in (or the load failed: `failed`).
struct AsyncOperation {
  std::atomic<bool> isDone{false};
  std::atomic<bool> failed{false};
  int buildIndex = -1;
};

class SceneManager {
 public:
  /// Build indices of the shipped scenes.
  static constexpr int kMenu = 0, kArena = 1, kTutorial = 2;

  /// Registers the shipped scenes (scenes/menu, scenes/arena, scenes/tutorial) and
  /// hooks the swap into the engine's end of frame. Both must outlive it.
  SceneManager(Engine& engine, AssetDatabase& assets);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// The running manager (null when none exists).
  static SceneManager* Get();

  /// Maps a build index to a scene id of the asset database ("scenes/menu").
  void SetBuildScene(int buildIndex, const std::string& sceneId);
  /// Whether a scene is registered under this build index.
  bool HasBuildScene(int buildIndex) const { return buildScenes_.count(buildIndex) > 0; }
  /// Build index of a scene name ("menu", "arena", "tutorial"), or -1.
  int BuildIndexOf(const std::string& sceneName) const;

  /// Loads and swaps in a scene now (start-up). False, keeping the current scene, when it cannot.
  bool LoadScene(int buildIndex);
  /// Reads and parses the scene on a worker thread; the main thread builds it and
  /// swaps it in from the end of the current frame (the next one when called between
  /// frames), so `isDone` is false until then. A failed load keeps the current scene.
  /// A large scene is swapped over several frames: the old scene's objects go and
  /// the new one's wake a share at a time, in the order a one-frame swap takes,
  /// while the engine holds its frames (nothing of either scene runs, no time
  /// passes). The share is counted in objects, so a run repeats frame for frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  /// Objects one frame of a swap destroys, builds or wakes (a few milliseconds on a
  /// desktop core); a single larger object tree still takes one frame.
  static constexpr size_t kObjectsPerFrame = 600;
  /// True while a swap is spread over frames.
  bool swapping() const { return swap_ != nullptr; }

  /// Build index of the active scene (-1 when it did not come from a build index).
  int activeBuildIndex() const;
  /// Asks the app to end after this frame.
  static void Quit();

 private:
  struct Pending;
  struct Swap;
  struct ParsedScenes;
  bool SwapIn(int buildIndex, const void* doc, const std::string& file);
  void FinishLoads();
  /// A held frame's share of the swap under way.
  void HeldStep();
  /// Carries the swap under way on by about `budget` objects; true when it is done.
  bool ContinueSwap(size_t budget);
  void EndSwap();

  Engine& engine_;
  AssetDatabase& assets_;
  std::map<int, std::string> buildScenes_;
  std::vector<std::unique_ptr<Pending>> pending_;
  std::unique_ptr<Swap> swap_;
  std::unique_ptr<ParsedScenes> parsedScenes_;
  int systemId_ = 0;
  int heldSystemId_ = 0;
  bool swapEndedThisFrame_ = false;
  SceneManager* previous_ = nullptr;
};

}  // namespace engine
