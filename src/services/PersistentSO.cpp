#include "services/PersistentSO.h"

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Field.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Files.h"
#include "platform/storage/Nrbf.h"

namespace game {

namespace {
// The 17-byte header, the string record, a 5-byte length and the end byte around the text.
constexpr size_t kMaxFileSize = engine::kMaxNrbfString + 32;

engine::JsonContext ContextFor(const std::filesystem::path& file) {
  engine::JsonContext ctx;
  ctx.file = file.string();
  // Members without a field are ignored in saved files.
  ctx.reportUnknown = false;
  if (engine::AssetDatabase* db = engine::AssetDatabase::Main()) db->Bind(ctx);
  return ctx;
}
}  // namespace

std::filesystem::path PersistentSO::FilePath(size_t index) const {
  return engine::PersistentDataPath() / (persisterName + "_" + std::to_string(index) + ".pso");
}

void PersistentSO::OnEnable() {
  if (shouldSave) LoadAll();
}

void PersistentSO::Start() {
  if (saveOnStart) LoadAll();
}

void PersistentSO::OnDisable() {
  if (shouldSave) SaveAll();
}

void PersistentSO::OnApplicationPause(bool) {
  if (shouldSave) SaveAll();
}

void PersistentSO::LoadAll() {
  for (size_t i = 0; i < objectsToPersist.size(); ++i) {
    engine::DataAsset* asset = objectsToPersist[i];
    if (!asset) continue;
    const auto path = FilePath(i);
    // A defective file is moved aside, so the next save cannot destroy what is left in it.
    auto reject = [&](const std::string& why) {
      engine::file_writer::Flush();  // the file on disk is the one set aside
      auto aside = engine::KeepBrokenFile(path);
      engine::LogWarning(
          path.string() + ": " + why + "; " + asset->name + " keeps its values; " +
          (aside.empty() ? "the file could not be kept aside" : "the file is kept as " + aside.string()));
    };
    std::string bytes, error;
    // A save of this file still on its way to the disk reads as what it saves.
    engine::ReadStatus status = engine::file_writer::Read(path, kMaxFileSize, bytes, &error);
    if (status == engine::ReadStatus::Missing) continue;
    if (status != engine::ReadStatus::Ok) {
      reject(error);
      continue;
    }
    std::optional<std::string> text = engine::DecodeNrbfString(bytes, &error);
    if (!text) {
      reject("not a saved string stream (" + error + ")");
      continue;
    }
    std::optional<engine::Json> doc = engine::ParseJsonText<engine::Json>(*text, error);
    if (!doc || !doc->is_object()) {
      reject(doc ? std::string("the saved text is not a JSON object")
                 : "the saved text is not valid JSON (" + error + ")");
      continue;
    }
    engine::JsonContext ctx = ContextFor(path);
    std::vector<std::string> refused;
    ctx.gathered = &refused;
    if (!engine::ReadFields(*asset, *doc, ctx, "") && !refused.empty())
      reject(refused.front() + (refused.size() > 1 ? " (and " + std::to_string(refused.size() - 1) + " more)" : ""));
  }
}

void PersistentSO::SaveAll() {
  // Written on the writer thread: a scene change saves every listed asset, and
  // syncing each file would hold that frame for as long as the disk takes.
  const uint64_t pass = engine::file_writer::NewGroup();
  for (size_t i = 0; i < objectsToPersist.size(); ++i) {
    engine::DataAsset* asset = objectsToPersist[i];
    if (!asset) continue;
    const auto path = FilePath(i);
    engine::JsonContext ctx = ContextFor(path);
    std::string bytes = engine::EncodeNrbfString(
        engine::WriteFields(*asset, ctx).dump(-1, ' ', false, engine::Json::error_handler_t::replace));
    engine::file_writer::Queue(path, bytes, asset->name, pass);
  }
}

void PersistentSO::Bind() {
  engine::RegisterType<PersistentSO, engine::Component>("PersistentSO")
      .Field("persisterName", &PersistentSO::persisterName)
      .Field("objectsToPersist", &PersistentSO::objectsToPersist)
      .Field("shouldSave", &PersistentSO::shouldSave)
      .Field("saveOnStart", &PersistentSO::saveOnStart);
}

}  // namespace game
