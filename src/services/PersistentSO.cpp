#include "services/PersistentSO.h"

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Field.h"
#include "platform/reflect/Json.h"
#include "platform/storage/DataFolder.h"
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
    std::string bytes, error;
    engine::ReadStatus status = engine::ReadFileLimited(path, kMaxFileSize, bytes, &error);
    if (status == engine::ReadStatus::Missing) continue;
    if (status != engine::ReadStatus::Ok) {
      engine::LogWarning(path.string() + ": " + error + "; " + asset->name + " keeps its values");
      continue;
    }
    std::optional<std::string> text = engine::DecodeNrbfString(bytes, &error);
    if (!text) {
      engine::LogWarning(path.string() + ": not a saved string stream (" + error + "); " + asset->name +
                         " keeps its values");
      continue;
    }
    engine::Json doc = engine::Json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      engine::LogWarning(path.string() + ": the saved text is not a JSON object; " + asset->name + " keeps its values");
      continue;
    }
    engine::JsonContext ctx = ContextFor(path);
    engine::ReadFields(*asset, doc, ctx, "");
  }
}

void PersistentSO::SaveAll() {
  for (size_t i = 0; i < objectsToPersist.size(); ++i) {
    engine::DataAsset* asset = objectsToPersist[i];
    if (!asset) continue;
    const auto path = FilePath(i);
    engine::JsonContext ctx = ContextFor(path);
    std::string error;
    if (!engine::WriteFileAtomic(path, engine::EncodeNrbfString(engine::WriteFields(*asset, ctx).dump()), &error)) {
      engine::LogWarning(path.string() + ": cannot save " + asset->name + " (" + error + ")");
      return;
    }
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
