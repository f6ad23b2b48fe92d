// Feeds one saved file to a persister holding one asset of each saved kind, as a
// scene's persister loads the options; then saves them back.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "FuzzSupport.h"
#include "core/CoreTypes.h"
#include "core/VariableAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/DataFolder.h"
#include "services/PersistentSO.h"
#include "services/ServiceTypes.h"

namespace {
std::filesystem::path folder;
engine::Engine* theEngine = nullptr;
game::PersistentSO* persister = nullptr;
// The persister is handed raw pointers to these assets, so they live at namespace scope and stay
// alive from one input to the next.
std::unique_ptr<game::BooleanSO> flag;
std::unique_ptr<game::IntSO> number;
std::unique_ptr<game::FloatVariableRangeSO> volume;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::RegisterCoreTypes();
  game::RegisterServiceTypes();
  flag = engine::CreateAsset<game::BooleanSO>("flag");
  number = engine::CreateAsset<game::IntSO>("number");
  volume = engine::CreateAsset<game::FloatVariableRangeSO>("volume");
  folder = fuzz::ScratchFolder("saves");
  engine::SetPersistentDataPath(folder);
  theEngine = new engine::Engine();
  engine::Scene* scene = theEngine->SetScene(std::make_unique<engine::Scene>("Fuzz"));
  engine::GameObject* go = scene->CreateGameObject("Persister");
  // The object goes inactive before the persister is attached, because its name and asset list are
  // filled in only afterwards.
  go->SetActive(false);
  persister = go->AddComponent<game::PersistentSO>();
  persister->persisterName = "Options";
  persister->objectsToPersist = {flag.get(), number.get(), volume.get()};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The three passes match the three entries of objectsToPersist: Options_0.pso, Options_1.pso and
  // Options_2.pso get the same bytes, so one input meets every kind of asset. A .bad entry left by
  // an earlier input is cleared first; remove_all accepts a missing path.
  for (int i = 0; i < 3; ++i) {
    std::filesystem::remove_all(folder / ("Options_" + std::to_string(i) + ".pso.bad"));
    fuzz::WriteBytes(folder / ("Options_" + std::to_string(i) + ".pso"), data, size);
  }
  persister->LoadAll();
  persister->SaveAll();
  return 0;
}
