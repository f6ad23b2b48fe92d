#include "platform/app/RegisterAllTypes.h"

#include "core/CoreTypes.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SoundAssets.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "services/ServiceTypes.h"

namespace engine {

namespace {

// Assets whose files are whole documents rather than field lists.
void RegisterAssetReaders() {
  AssetDatabase::RegisterAssetReader("Material", &Material::ReadAsset);
  for (const std::string& type : SoundAssetTypes()) AssetDatabase::RegisterAssetReader(type, &ReadSoundAsset);
  AssetDatabase::RegisterAssetReader(
      "AnimationClip", [](const nlohmann::json& doc, const std::string& id, std::vector<std::string>&) {
        return std::unique_ptr<DataAsset>(AnimationClip::FromJson(doc, id));
      });
  AssetDatabase::RegisterAssetReader(
      "AnimatorController", [](const nlohmann::json& doc, const std::string& id, std::vector<std::string>&) {
        auto clips = [](const std::string& clipId) -> const AnimationClip* {
          AssetDatabase* db = AssetDatabase::Main();
          return db ? db->Get<AnimationClip>(clipId) : nullptr;
        };
        return std::unique_ptr<DataAsset>(AnimatorController::FromJson(doc, id, clips));
      });
}

}  // namespace

void RegisterAllTypes() {
  RegisterEngineTypes();
  RegisterPhysicsTypes();
  RegisterAnimationTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterAssetReaders();
  game::RegisterCoreTypes();
  game::RegisterServiceTypes();
}

}  // namespace engine
