#include "presentation/PresentationTypes.h"

#include "presentation/AnimatorVisualHelper.h"
#include "presentation/DetachableHandler.h"
#include "presentation/EntityEffects.h"
#include "presentation/RagdollHandling.h"
#include "presentation/SoundManager.h"

namespace game {

// Bases before the classes derived from them.
void RegisterPresentationTypes() {
  EntityEffects::Bind();
  RagdollHandling::Bind();
  DetachableHandler::Bind();
  SoundManager::Bind();
  AnimatorVisualHelper::Bind();
}

}  // namespace game
