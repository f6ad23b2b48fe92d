/*
 * Gathers the engine's and the game's type registrations into one call, engine types first, and
 * installs the reader for "Material" assets along the way.
 */
#include "platform/app/RegisterAllTypes.h"

#include "core/CoreTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "services/ServiceTypes.h"

namespace engine {

void RegisterAllTypes() {
  RegisterEngineTypes();
  RegisterRenderTypes();
  AssetDatabase::RegisterAssetReader("Material", &Material::ReadAsset);
  game::RegisterCoreTypes();
  game::RegisterServiceTypes();
}

}  // namespace engine
