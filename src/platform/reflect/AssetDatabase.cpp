/*
 * Turns the JSON files below a root folder into data assets, reader-built assets and prefabs, all
 * owned here and looked up by id. LoadAll sorts the files, creates or queues an object for each,
 * and only then builds reader assets, reads plain fields and fills prefabs, so references may
 * point at files sorted later. Queued work sits in pendingReaders_ and pending_, while
 * buildingReaders_ and building_ catch cycles. Loading again, or calling Reload, refills existing
 * plain assets and prefabs in place, which keeps pointers to them valid.
 */
#include "platform/reflect/AssetDatabase.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/reflect/Hierarchy.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/JsonText.h"

namespace engine {

namespace {
AssetDatabase* mainDatabase = nullptr;
AssetDatabase* loadingDatabase = nullptr;

// A function-local static is created on first use, so registration works even from another file's
// static initialiser.
std::map<std::string, AssetReader>& Readers() {
  static std::map<std::string, AssetReader> readers;
  return readers;
}

// Makes Main() answer with the database running LoadAll, so readers can look assets up.
struct LoadingScope {
  AssetDatabase* previous;
  explicit LoadingScope(AssetDatabase* db) : previous(loadingDatabase) { loadingDatabase = db; }
  ~LoadingScope() { loadingDatabase = previous; }
};

// "abilities/uppercut" gives "uppercut"; an id without a slash comes back whole.
std::string LastSegment(const std::string& id) {
  auto slash = id.rfind('/');
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

// Searching backwards from position 0 can match only at the start, so "scenes/menu" passes and
// "ui/scenes/menu" does not.
bool IsSceneId(const std::string& id) { return id.rfind("scenes/", 0) == 0; }

// A prefab's root takes the "name" of its file, else the last part of its id.
std::string RootName(const Json& doc, const std::string& id) {
  auto it = doc.find("name");
  return it != doc.end() && it->is_string() ? it->get<std::string>() : LastSegment(id);
}

// Empties a template root so it can be filled again from its file.
void ClearTemplate(GameObject& root) {
  Scene& store = TemplateStore();
  // The loop ends only because DestroyNow detaches the child at once; taking the last one avoids
  // shifting the rest.
  Transform* t = root.transform();
  while (t->childCount() > 0) store.DestroyNow(t->GetChild(t->childCount() - 1)->gameObject());
  // Counts down so that a removal never moves a component not yet visited. The transform is
  // skipped because the root keeps it for life.
  for (size_t i = root.components().size(); i-- > 0;)
    if (root.components()[i].get() != t) store.DestroyNow(root.components()[i].get());
  // Puts the root's own settings back to their defaults, so values from the previous file don't
  // linger when the new one leaves them out.
  root.tag = "Untagged";
  root.layer = 0;
  root.SetActive(true);
  t->SetLocalPositionAndRotation(Vector3(0), Quaternion(1, 0, 0, 0));
  t->SetLocalScale(Vector3(1));
  store.EndOfFrame();
}
}  // namespace

struct AssetDatabase::PendingPrefab {
  Json doc;
  std::string file;
};

struct AssetDatabase::PendingReader {
  nlohmann::json doc;
  std::string file;
  std::string type;
  AssetReader reader;
};

void AssetDatabase::RegisterAssetReader(const std::string& typeName, AssetReader reader) {
  Readers()[typeName] = std::move(reader);
}

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() {
  // Leaves no dangling pointer behind, and doesn't touch a different database that has since
  // become the main one.
  if (mainDatabase == this) mainDatabase = nullptr;
}

AssetDatabase* AssetDatabase::Main() { return loadingDatabase ? loadingDatabase : mainDatabase; }
void AssetDatabase::SetMain(AssetDatabase* db) { mainDatabase = db; }

// The look-ups capture this database by pointer, so the context must not be used after the
// database is gone.
void AssetDatabase::Bind(JsonContext& ctx) const {
  ctx.findAsset = [this](const std::string& id) -> Object* { return Find(id); };
  ctx.findPrefab = [this](const std::string& id) { return FindPrefab(id); };
  ctx.prefabId = [this](const Prefab* p) { return IdOf(p); };
}

DataAsset* AssetDatabase::Find(const std::string& id) const {
  auto it = assets_.find(id);
  if (it != assets_.end()) return it->second.get();
  // A reader asset asked for before its turn is built now (only while LoadAll runs).
  if (pendingReaders_.count(id)) return const_cast<AssetDatabase*>(this)->BuildReaderAsset(id);
  return nullptr;
}

// Runs the reader for one queued file and moves the result into assets_. Reached from LoadAll's
// loop and, through Find, from inside another reader. Map entries stay put while others come and
// go, so `pending` survives such nested builds.
DataAsset* AssetDatabase::BuildReaderAsset(const std::string& id) {
  auto it = pendingReaders_.find(id);
  if (it == pendingReaders_.end()) {
    auto found = assets_.find(id);
    return found == assets_.end() ? nullptr : found->second.get();
  }
  PendingReader& pending = *it->second;
  // If A's reader looks up B and B's looks up A, the second request for A lands here and gets
  // null; B then finishes without A, and A finishes with B.
  if (buildingReaders_.count(id)) {
    LogWarning(pending.file + ": asset '" + id + "' refers to itself while it is being built");
    ++readerProblems_;
    return nullptr;
  }
  buildingReaders_.insert(id);
  std::vector<std::string> problems;
  std::unique_ptr<DataAsset> made;
  try {
    made = pending.reader(pending.doc, id, problems);
  } catch (const std::exception& e) {
    // Readers may use throwing JSON accessors; bad data must not end the program.
    made.reset();
    problems.push_back(std::string("the ") + pending.type + " reader failed: " + e.what());
  }
  // A line repeated within one file is logged and counted once.
  std::set<std::string> logged;
  for (const std::string& line : problems)
    if (logged.insert(line).second) {
      LogWarning(pending.file + ": " + line);
      ++readerProblems_;
    }
  DataAsset* raw = nullptr;
  // An asset is kept even when its reader also listed problems; the "built nothing" warning is
  // only for a null result with no explanation.
  if (made) {
    made->name = id;
    raw = made.get();
    assets_[id] = std::move(made);
    // Reload checks this set to refuse assets that a reader made.
    readerBuilt_.insert(id);
  } else if (problems.empty()) {
    LogWarning(pending.file + ": the " + pending.type + " reader built nothing");
    ++readerProblems_;
  }
  // Done on failure too, otherwise LoadAll's loop would pick the same entry for ever.
  buildingReaders_.erase(id);
  pendingReaders_.erase(id);
  return raw;
}

Prefab* AssetDatabase::FindPrefab(const std::string& id) const {
  auto it = prefabs_.find(id);
  return it == prefabs_.end() ? nullptr : it->second.get();
}

std::string AssetDatabase::IdOf(const Prefab* prefab) const {
  auto it = prefabIds_.find(prefab);
  return it == prefabIds_.end() ? std::string() : it->second;
}

// Returns null for a null asset or a taken id; the rejected asset is destroyed, since the
// parameter owns it.
DataAsset* AssetDatabase::Add(const std::string& id, std::unique_ptr<DataAsset> asset) {
  if (!asset || assets_.count(id)) return nullptr;
  asset->name = id;
  DataAsset* raw = asset.get();
  assets_[id] = std::move(asset);
  return raw;
}

std::vector<std::string> AssetDatabase::AssetIds() const {
  std::vector<std::string> ids;
  for (auto& [id, a] : assets_) ids.push_back(id);
  return ids;
}

std::vector<std::string> AssetDatabase::PrefabIds() const {
  std::vector<std::string> ids;
  for (auto& [id, p] : prefabs_) ids.push_back(id);
  return ids;
}

int AssetDatabase::LoadAll() {
  LoadingScope scope(this);
  int problems = 0;
  readerProblems_ = 0;
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  std::error_code ec;
  // With an error code, a listing failure ends the loop instead of throwing, and the files found
  // so far are still loaded.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    // "<root>/abilities/uppercut.json" becomes "abilities/uppercut", with forward slashes on every
    // platform.
    std::string id = std::filesystem::relative(it->path(), root_).replace_extension().generic_string();
    files.emplace_back(id, it->path());
  }
  if (ec) {
    LogWarning(root_.string() + ": cannot list the assets folder (" + ec.message() + ")");
    ++problems;
  }
  // Directory order is unspecified; sorting by id makes builds and log lines repeatable.
  std::sort(files.begin(), files.end());

  // Every object exists before any field is read, so references need no order.
  struct ToRead {
    DataAsset* asset;
    Json doc;
    std::string file;
  };
  std::vector<ToRead> toRead;
  for (auto& [id, path] : files) {
    if (IsSceneId(id)) {
      if (std::find(sceneIds_.begin(), sceneIds_.end(), id) == sceneIds_.end()) sceneIds_.push_back(id);
      continue;
    }
    JsonContext ctx;
    ctx.file = path.string();
    std::optional<Json> doc = ReadJsonFile(ctx.file, ctx);
    // The context's count is taken here, so reports made further down are added by hand.
    problems += ctx.problems;
    if (!doc) continue;
    if (!doc->is_object()) {
      ctx.Report("", "expected a JSON object");
      ++problems;
      continue;
    }
    if (doc->contains("type")) {
      const Json& typeJson = (*doc)["type"];
      // Readers are checked first, so a reader wins over a registered type of the same name.
      if (typeJson.is_string() && Readers().count(typeJson.get<std::string>())) {
        const std::string typeName = typeJson.get<std::string>();
        if (Find(id)) continue;  // built by an earlier LoadAll; pointers to it stay valid
        pendingReaders_[id] = std::make_unique<PendingReader>(
            PendingReader{nlohmann::json(std::move(*doc)), ctx.file, typeName, Readers()[typeName]});
        continue;
      }
      const TypeInfo* type = typeJson.is_string() ? FindType(typeJson.get<std::string>()) : nullptr;
      if (!type || !type->IsA(TypeOf<DataAsset>()) || !type->create) {
        // A type name over 64 characters is described rather than printed, which keeps the log
        // line short.
        ctx.Report("type", type ? "'" + type->name + "' is not a data asset type that can be created"
                                : "unknown type " +
                                      (typeJson.is_string() && typeJson.get_ref<const std::string&>().size() <= 64
                                           ? typeJson.dump()
                                           : DescribeJson(typeJson)) +
                                      " (is its type registered?)");
        ++problems;
        continue;
      }
      DataAsset* asset = Find(id);
      // An existing object cannot change its class, so a file whose type differs from the loaded
      // asset is reported and skipped.
      if (asset && &asset->GetTypeInfo() != type) {
        ctx.Report("type", "asset '" + id + "' is already loaded as a " + asset->GetTypeInfo().name);
        ++problems;
        continue;
      }
      if (!asset) {
        std::unique_ptr<Object> made = type->create();
        // The cast is valid because IsA(DataAsset) was checked above.
        asset = static_cast<DataAsset*>(made.release());
        asset->name = id;
        assets_[id] = std::unique_ptr<DataAsset>(asset);
      }
      toRead.push_back({asset, std::move(*doc), ctx.file});
    } else {
      Prefab* prefab = FindPrefab(id);
      if (!prefab) {
        auto made = std::make_unique<Prefab>(RootName(*doc, id));
        prefab = made.get();
        prefabIds_[prefab] = id;
        prefabs_[id] = std::move(made);
      } else {
        // The Prefab object is kept and only its contents go, so pointers to it survive a second
        // load.
        ClearTemplate(*prefab->root());
      }
      pending_[id] = std::make_unique<PendingPrefab>(PendingPrefab{std::move(*doc), ctx.file});
    }
  }

  // Reader assets next, in path order, so plain assets can refer to them.
  while (!pendingReaders_.empty()) BuildReaderAsset(pendingReaders_.begin()->first);
  problems += readerProblems_;

  for (auto& r : toRead) {
    JsonContext ctx;
    ctx.file = r.file;
    Bind(ctx);
    ReadFields(*r.asset, r.doc, ctx, "");
    problems += ctx.problems;
  }
  // A separate pass, so OnLoaded runs when every asset in this batch has had its fields read.
  for (auto& r : toRead) r.asset->OnLoaded();

  while (!pending_.empty()) BuildPrefab(pending_.begin()->first, problems);
  return problems;
}

// Builds a queued prefab once; later calls just return it. An id still in building_ means the
// request came from within that prefab's own fill, so null stops endless nesting.
Prefab* AssetDatabase::BuildPrefab(const std::string& id, int& problems) {
  Prefab* prefab = FindPrefab(id);
  auto it = pending_.find(id);
  if (!prefab || it == pending_.end()) return prefab;  // unknown, or built already
  if (building_.count(id)) {
    LogWarning(it->second->file + ": prefab '" + id + "' contains itself; the inner instance is left out");
    ++problems;
    return nullptr;
  }
  building_.insert(id);
  FillPrefab(*prefab, id, it->second.get(), problems);
  building_.erase(id);
  // Must come last: LoadAll passes a reference to this entry's key as `id`.
  pending_.erase(id);
  return prefab;
}

bool AssetDatabase::FillPrefab(Prefab& prefab, const std::string& /*id*/, const void* pendingPtr, int& problems) {
  auto& pending = *static_cast<const PendingPrefab*>(pendingPtr);
  HierarchyBuilder builder(*this, TemplateStore(), pending.file);
  builder.FillNode(*prefab.root(), pending.doc, "");
  // References are resolved after the whole tree is filled, when the objects they name exist.
  builder.ResolveFields(*prefab.root(), false);
  problems += builder.context().problems;
  return builder.context().problems == 0;
}

bool AssetDatabase::Reload(const std::string& id) {
  JsonContext ctx;
  ctx.file = PathOf(id).string();
  DataAsset* asset = Find(id);
  Prefab* prefab = FindPrefab(id);
  if (!asset && !prefab) {
    ctx.Report("", "no asset '" + id + "' to reload");
    return false;
  }
  if (asset && readerBuilt_.count(id)) {
    ctx.Report("", "asset '" + id + "' was built by its type's reader and cannot be reloaded in place");
    return false;
  }
  std::optional<Json> doc = ReadJsonFile(ctx.file, ctx);
  if (!doc) return false;
  if (asset) {
    const Json* type = doc->is_object() && doc->contains("type") ? &(*doc)["type"] : nullptr;
    if (!type || !type->is_string() || type->get<std::string>() != asset->GetTypeInfo().name) {
      ctx.Report("type", "expected \"" + asset->GetTypeInfo().name + "\"; the asset keeps its values");
      return false;
    }
    Bind(ctx);
    bool ok = ReadFields(*asset, *doc, ctx, "");
    asset->OnLoaded();
    return ok;
  }
  // All checks come before ClearTemplate, which cannot be undone.
  if (!doc->is_object() || doc->contains("type")) {
    ctx.Report("", "expected a prefab object; the prefab stays as it was");
    return false;
  }
  ClearTemplate(*prefab->root());
  prefab->root()->name = RootName(*doc, id);
  // BuildPrefab only fills what is queued, so the new document goes through pending_ as in
  // LoadAll.
  pending_[id] = std::make_unique<PendingPrefab>(PendingPrefab{std::move(*doc), ctx.file});
  int problems = 0;
  BuildPrefab(id, problems);
  return problems == 0;
}

}  // namespace engine
