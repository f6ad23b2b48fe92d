#include "arena/SceneSound.h"

#include "core/FighterHooks.h"
#include "platform/core/Type.h"

namespace game {

bool PlaySceneSound(const std::string& method, const engine::Vector3& pos) {
  // The manager sits above the arena; it is reached by its registered methods.
  auto* manager = dynamic_cast<engine::Object*>(FighterSounds::Current());
  return manager && engine::CallMethod(*manager, method, pos);
}

}  // namespace game
