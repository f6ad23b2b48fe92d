/*
 * Fills the engine's registries in one pass: engine libraries first, then the asset readers, then
 * the game's own types. Each library's call adds its own types, while RegisterAssetReaders ties a
 * type name to the function that turns a whole document into an asset. RegisterAllTypes has to run
 * before data naming these types is loaded.
 */
#include "app/RegisterAllTypes.h"

#include "ai/AITypes.h"
#include "arena/ArenaTypes.h"
#include "assembly/AssemblyTypes.h"
#include "combat/CombatTypes.h"
#include "core/CoreTypes.h"
#include "flow/FlowTypes.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SoundAssets.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "services/ServiceTypes.h"
#include "ui/UITypes.h"

namespace game {

using namespace engine;

namespace {
// Asset types whose files are whole documents rather than field lists.
void RegisterAssetReaders() {
  AssetDatabase::RegisterAssetReader("AnimationClip", ReadAnimationClip);
  // The main database is looked up when a controller is read, not when this reader is registered,
  // so registration does not need a database to exist yet.
  AssetDatabase::RegisterAssetReader(
      "AnimatorController", [](const nlohmann::json& doc, const std::string& id, std::vector<std::string>& problems) {
        // Clips are found in the database that loads the controller, now or at first use.
        AssetDatabase* db = AssetDatabase::Main();
        return ReadAnimatorController(doc, id, problems, [db](const std::string& clip) -> const AnimationClip* {
          // Without a main database a clip name resolves to null, and the controller is still
          // read.
          return db ? db->Get<AnimationClip>(clip) : nullptr;
        });
      });
  AssetDatabase::RegisterAssetReader("Material", &Material::ReadAsset);
  // The sound types share one reader, so a name added to SoundAssetTypes needs no change here.
  for (const std::string& type : SoundAssetTypes()) AssetDatabase::RegisterAssetReader(type, ReadSoundAsset);
}
}  // namespace

void RegisterAllTypes() {
  RegisterEngineTypes();
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAnimationTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterInputTypes();
  RegisterUIFields();
  RegisterAssetReaders();
  RegisterCoreTypes();
  RegisterServiceTypes();
  RegisterCombatTypes();
  RegisterPlayerTypes();
  RegisterAITypes();
  RegisterAssemblyTypes();
  RegisterArenaTypes();
  RegisterPresentationTypes();
  RegisterFlowTypes();
  game::RegisterUITypes();  // the engine has one of the same name for its widgets
}

}  // namespace game
