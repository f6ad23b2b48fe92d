/*
 * Builds a scene from parsed JSON with its objects asleep, then wakes them at once or in slices.
 * BuildScene puts the top objects under an inactive holder and lists them in roots_. ActivateSome
 * detaches them in that order, nextRoot_ keeping the place between calls, and destroys the holder
 * at the end.
 */
#include "platform/reflect/SceneLoader.h"

#include <cstdint>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Hierarchy.h"

namespace engine {

BuiltScene BuildScene(const Json& doc, AssetDatabase& db, const std::string& file, const std::string& name) {
  BuiltScene out;
  std::string sceneName = name;
  if (doc.is_object() && doc.contains("name") && doc["name"].is_string()) sceneName = doc["name"].get<std::string>();
  out.scene = std::make_unique<Scene>(sceneName);
  GameObject* holder = out.scene->CreateGameObject("__scene_holder");
  // Switched off before any node is built, so nothing under it wakes during the build.
  holder->SetActive(false);
  out.holder_ = holder;

  HierarchyBuilder builder(db, *out.scene, file);
  JsonContext& ctx = builder.context();
  if (!doc.is_object()) {
    ctx.Report("", "expected a scene object {\"objects\": [...]}");
  } else {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "name" && it.key() != "objects") ctx.Report("", "unknown scene member '" + it.key() + "'");
    auto objects = doc.find("objects");
    if (objects != doc.end() && !objects->is_array()) {
      ctx.Report("objects", "expected a list of objects");
    } else if (objects != doc.end()) {
      for (size_t i = 0; i < objects->size(); ++i)
        if (GameObject* go =
                builder.BuildNode((*objects)[i], holder->transform(), "objects[" + std::to_string(i) + "]"))
          out.roots_.emplace_back(go);
    }
  }
  // Runs once all nodes are built and before the count is copied, so problems it adds to ctx are
  // included.
  builder.ResolveFields(*holder, true);
  out.problems = ctx.problems;
  return out;
}

void BuiltScene::Activate() {
  size_t spent = 0;
  ActivateSome(SIZE_MAX, &spent);
}

bool BuiltScene::ActivateSome(size_t budget, size_t* spent) {
  size_t used = 0;
  // The budget is checked between roots, not inside one: with budget 10 and subtrees of 4, 8 and 5
  // whose Awakes make nothing, two wake, 12 is spent and the third waits.
  while (nextRoot_ < roots_.size() && used < budget) {
    GameObject* go = roots_[nextRoot_++].get();
    if (!go) continue;
    // What waking costs: the objects that wake, and those their Awakes make (a pool's copies).
    Scene* scene = go->scene();
    const size_t before = scene->objectCount();
    used += go->transform()->SubtreeSize();
    go->transform()->SetParent(nullptr, false);
    // A drop in the count adds 0, as the unsigned subtraction would wrap.
    used += scene->objectCount() > before ? scene->objectCount() - before : 0;
  }
  *spent += used;
  if (nextRoot_ < roots_.size()) return false;
  roots_.clear();
  nextRoot_ = 0;
  if (GameObject* h = holder_.get()) h->scene()->DestroyNow(h);
  return true;
}

}  // namespace engine
