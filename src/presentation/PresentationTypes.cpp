#include "presentation/PresentationTypes.h"

#include "presentation/AnimatorVisualHelper.h"
#include "presentation/DetachableHandler.h"
#include "presentation/EntityEffects.h"
#include "presentation/SoundManager.h"

namespace game {

void RegisterPresentationTypes() {
  using engine::Component;
  using engine::RegisterType;
  RegisterType<EntityEffects, Component>("EntityEffects");
  RegisterType<RagdollHandling, Component>("RagdollHandling");
  RegisterType<DetachableHandler, Component>("DetachableHandler");
  RegisterType<SoundManager, Component>("SoundManager");
  RegisterType<AnimatorVisualHelper, Component>("AnimatorVisualHelper");
}

}  // namespace game
