#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/JsonText.h"
#include "platform/reflect/SceneLoader.h"

namespace engine {

namespace {
SceneManager* current = nullptr;

// Which version of a file was read: a file written since is read again.
struct FileStamp {
  std::filesystem::file_time_type written{};
  uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& file, std::error_code& ec) {
  FileStamp stamp;
  stamp.written = std::filesystem::last_write_time(file, ec);
  if (!ec) stamp.size = std::filesystem::file_size(file, ec);
  return stamp;
}

// What a worker hands back: the parsed file, or the lines to report on the main thread.
struct Parsed {
  std::shared_ptr<const Json> doc;
  FileStamp stamp;
  std::vector<std::string> problems;
};

Parsed ReadScene(const std::string& file) {
  // The log's listeners belong to the main thread: collect the lines instead of logging here.
  Parsed out;
  std::error_code ec;
  out.stamp = StampOf(file, ec);
  const uintmax_t size = out.stamp.size;
  if (ec) {
    out.problems.push_back(file + ": cannot read the scene (" + ec.message() + ")");
    return out;
  }
  if (size > (16u << 20)) {
    out.problems.push_back(file + ": scene file of " + std::to_string(size) + " bytes is too large");
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  if (std::optional<Json> doc = ParseJsonText<Json>(text, error))
    out.doc = std::make_shared<const Json>(std::move(*doc));
  else
    out.problems.push_back(file + ": not valid JSON: " + error);
  return out;
}
}  // namespace

// The scenes parsed so far, by file. The arena is loaded anew for every level, and
// the frame that begins a swap would otherwise wait for its file to be parsed
// again (a few milliseconds, many more on a busy machine); a file written since
// it was parsed is parsed again.
struct SceneManager::ParsedScenes {
  std::map<std::string, Parsed> byFile;
  std::shared_ptr<const Json> Fresh(const std::string& file) const {
    auto it = byFile.find(file);
    if (it == byFile.end()) return nullptr;
    std::error_code ec;
    const FileStamp now = StampOf(file, ec);
    return !ec && now == it->second.stamp ? it->second.doc : nullptr;
  }
};

struct SceneManager::Pending {
  std::shared_ptr<AsyncOperation> op;
  std::string file;
  std::future<Parsed> parsed;
};

// A swap spread over frames: first the old scene's top objects go (those there
// when it began; whatever their going makes is cleared with the scene), then the
// new scene becomes the active one and its top objects wake.
struct SceneManager::Swap {
  std::shared_ptr<AsyncOperation> op;
  BuiltScene built;
  // The old scene's trees in the order they go; a tree too large for a frame is split into its
  // branches, which go first, and is marked split so it goes whole once they are gone.
  struct OldTree {
    Ptr<GameObject> object;
    bool split = false;
  };
  std::vector<OldTree> oldRoots;
  size_t nextOld = 0;
  bool swappedIn = false;
};

SceneManager::SceneManager(Engine& engine, AssetDatabase& assets)
    : engine_(engine), assets_(assets), parsedScenes_(std::make_unique<ParsedScenes>()) {
  SetBuildScene(kMenu, "scenes/menu");
  SetBuildScene(kArena, "scenes/arena");
  SetBuildScene(kTutorial, "scenes/tutorial");
  systemId_ = engine_.AddSystem(FramePhase::EndOfFrame, [this] { FinishLoads(); });
  heldSystemId_ = engine_.AddSystem(FramePhase::Held, [this] { HeldStep(); });
  previous_ = current;
  current = this;
}

SceneManager::~SceneManager() {
  engine_.RemoveSystem(systemId_);
  engine_.RemoveSystem(heldSystemId_);
  if (swap_) {
    // Quitting mid-swap: the new scene (or what of it is built) goes with the engine's.
    swap_.reset();
    engine_.HoldFrames(false);
  }
  for (auto& p : pending_)
    if (p->parsed.valid()) p->parsed.wait();
  if (current == this) current = previous_;
}

SceneManager* SceneManager::Get() { return current; }

void SceneManager::SetBuildScene(int buildIndex, const std::string& sceneId) { buildScenes_[buildIndex] = sceneId; }

int SceneManager::BuildIndexOf(const std::string& sceneName) const {
  for (auto& [index, id] : buildScenes_)
    if (id == sceneName || id == "scenes/" + sceneName) return index;
  return -1;
}

int SceneManager::activeBuildIndex() const {
  Scene* s = engine_.scene();
  return s ? s->buildIndex : -1;
}

void SceneManager::Quit() {
  if (Engine* e = Engine::Get()) e->RequestQuit();
}

bool SceneManager::SwapIn(int buildIndex, const void* docPtr, const std::string& file) {
  const Json& doc = *static_cast<const Json*>(docPtr);
  auto it = buildScenes_.find(buildIndex);
  BuiltScene built = BuildScene(doc, assets_, file, it != buildScenes_.end() ? it->second : "Scene");
  built.scene->buildIndex = buildIndex;
  // Every load runs the new scene at normal speed.
  Time::timeScale = 1.f;
  engine_.SetScene(std::move(built.scene));
  built.Activate();
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  auto it = buildScenes_.find(buildIndex);
  if (it == buildScenes_.end()) {
    LogWarning("No scene has build index " + std::to_string(buildIndex) + "; the current scene stays");
    return false;
  }
  const std::string file = assets_.PathOf(it->second).string();
  Parsed parsed = ReadScene(file);
  for (auto& line : parsed.problems) LogWarning(line + "; the current scene stays");
  if (!parsed.doc) return false;
  return SwapIn(buildIndex, &*parsed.doc, file);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  auto it = buildScenes_.find(buildIndex);
  if (it == buildScenes_.end()) {
    LogWarning("No scene has build index " + std::to_string(buildIndex) + "; the current scene stays");
    op->failed = true;
    op->isDone = true;
    return op;
  }
  auto p = std::make_unique<Pending>();
  p->op = op;
  p->file = assets_.PathOf(it->second).string();
  if (std::shared_ptr<const Json> doc = parsedScenes_->Fresh(p->file)) {
    std::promise<Parsed> ready;
    ready.set_value(Parsed{std::move(doc), {}, {}});
    p->parsed = ready.get_future();
  } else {
    p->parsed = std::async(std::launch::async, ReadScene, p->file);
  }
  pending_.push_back(std::move(p));
  return op;
}

void SceneManager::FinishLoads() {
  // In request order. The parse overlapped the rest of the frame; waiting for it
  // here makes the swap begin on the same frame in every run (headless runs replay).
  // Loads asked for while a new scene wakes wait for the next frame, so two scenes
  // that load each other on waking cannot spin inside one frame; so do loads asked
  // for while a swap is spread over frames.
  if (swapEndedThisFrame_) {
    // The held frame that ended a swap: what its scene asked for while waking waits a frame.
    swapEndedThisFrame_ = false;
    return;
  }
  size_t budget = kObjectsPerFrame;
  for (size_t due = pending_.size(); due > 0 && !pending_.empty() && !swap_; --due) {
    std::unique_ptr<Pending> p = std::move(pending_.front());
    pending_.erase(pending_.begin());
    Parsed parsed = p->parsed.get();
    for (auto& line : parsed.problems) LogWarning(line + "; the current scene stays");
    if (!parsed.doc) {
      p->op->failed = true;
      p->op->isDone = true;
      continue;
    }
    if (parsed.stamp != FileStamp{}) parsedScenes_->byFile[p->file] = parsed;
    auto it = buildScenes_.find(p->op->buildIndex);
    swap_ = std::make_unique<Swap>();
    swap_->op = p->op;
    swap_->built = BuildScene(*parsed.doc, assets_, p->file, it != buildScenes_.end() ? it->second : "Scene");
    swap_->built.scene->buildIndex = p->op->buildIndex;
    // A swap that fits in what is left of this frame happens at once; a larger one
    // starts on the next frame: building took this one's share.
    const size_t built = swap_->built.scene->objectCount();
    const size_t old = engine_.scene() ? engine_.scene()->objectCount() : 0;
    budget = 2 * built + old <= budget ? budget - built : 0;
    if (Scene* outgoing = engine_.scene())
      for (GameObject* root : outgoing->RootObjects()) swap_->oldRoots.push_back({Ptr<GameObject>(root)});
    if (budget == 0 || !ContinueSwap(budget)) {
      engine_.HoldFrames(true);
      return;
    }
    EndSwap();
    budget = kObjectsPerFrame;
  }
}

void SceneManager::HeldStep() {
  if (!swap_ || !ContinueSwap(kObjectsPerFrame)) return;
  EndSwap();
  swapEndedThisFrame_ = true;
}

bool SceneManager::ContinueSwap(size_t budget) {
  Swap& s = *swap_;
  size_t spent = 0;
  if (!s.swappedIn) {
    if (Scene* old = engine_.scene()) {
      while (s.nextOld < s.oldRoots.size()) {
        GameObject* root = s.oldRoots[s.nextOld].object.get();
        if (!root || root->isDestroyRequested()) {
          ++s.nextOld;
          continue;
        }
        Transform* t = root->transform();
        const size_t objects = t->SubtreeSize();
        if (objects > budget && !s.oldRoots[s.nextOld].split && t->childCount() > 0) {
          // The pool's folders hold every fighter of the level: thousands of objects, which
          // went in one frame of 10-20 ms. Their branches go a frame's share at a time.
          s.oldRoots[s.nextOld].split = true;
          std::vector<Swap::OldTree> branches;
          branches.reserve(size_t(t->childCount()));
          for (int i = 0; i < t->childCount(); ++i) branches.push_back({Ptr<GameObject>(t->GetChild(i)->gameObject())});
          s.oldRoots.insert(s.oldRoots.begin() + std::ptrdiff_t(s.nextOld), branches.begin(), branches.end());
          continue;
        }
        // A large object tree waits for a frame of its own.
        if (spent > 0 && spent + objects > budget) break;
        ++s.nextOld;
        old->DestroyNow(root);
        spent += objects;
      }
      old->EndOfFrame();  // frees them now, and carries out destroys their going asked for
      if (s.nextOld < s.oldRoots.size()) return false;
    }
    // Every load runs the new scene at normal speed.
    Time::timeScale = 1.f;
    engine_.SetScene(std::move(s.built.scene));
    s.swappedIn = true;
    // Waking starts on a frame of its own unless the whole new scene fits in this one.
    if (spent > 0 && spent + engine_.scene()->objectCount() > budget) return false;
  }
  return s.built.ActivateSome(budget, &spent);
}

void SceneManager::EndSwap() {
  std::shared_ptr<AsyncOperation> op = std::move(swap_->op);
  swap_.reset();
  engine_.HoldFrames(false);
  op->isDone = true;
}

}  // namespace engine
