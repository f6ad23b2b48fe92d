#include "platform/scene/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/JsonText.h"
#include "platform/reflect/SceneLoader.h"

namespace engine {

namespace {
SceneManager* current = nullptr;

// What a worker hands back: the parsed file, or the lines to report on the main thread.
struct Parsed {
  std::optional<Json> doc;
  std::vector<std::string> problems;
};

Parsed ReadScene(const std::string& file) {
  // The log's listeners belong to the main thread: collect the lines instead of logging here.
  Parsed out;
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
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
  out.doc = ParseJsonText<Json>(text, error);
  if (!out.doc) out.problems.push_back(file + ": not valid JSON: " + error);
  return out;
}
}  // namespace

struct SceneManager::Pending {
  std::shared_ptr<AsyncOperation> op;
  std::string file;
  std::future<Parsed> parsed;
};

SceneManager::SceneManager(Engine& engine, AssetDatabase& assets) : engine_(engine), assets_(assets) {
  SetBuildScene(kMenu, "scenes/menu");
  SetBuildScene(kArena, "scenes/arena");
  SetBuildScene(kTutorial, "scenes/tutorial");
  systemId_ = engine_.AddSystem(FramePhase::EndOfFrame, [this] { FinishLoads(); });
  previous_ = current;
  current = this;
}

SceneManager::~SceneManager() {
  engine_.RemoveSystem(systemId_);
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
  p->parsed = std::async(std::launch::async, ReadScene, p->file);
  pending_.push_back(std::move(p));
  return op;
}

void SceneManager::FinishLoads() {
  // In request order. The parse overlapped the rest of the frame; waiting for it
  // here makes the swap land on the same frame in every run (headless runs replay).
  // Loads asked for while a new scene wakes wait for the next frame, so two scenes
  // that load each other on waking cannot spin inside one frame.
  for (size_t due = pending_.size(); due > 0 && !pending_.empty(); --due) {
    std::unique_ptr<Pending> p = std::move(pending_.front());
    pending_.erase(pending_.begin());
    Parsed parsed = p->parsed.get();
    for (auto& line : parsed.problems) LogWarning(line + "; the current scene stays");
    bool ok = parsed.doc && SwapIn(p->op->buildIndex, &*parsed.doc, p->file);
    p->op->failed = !ok;
    p->op->isDone = true;
  }
}

}  // namespace engine
