#include "core/AbilityData.h"

#include "core/FighterHooks.h"
#include "platform/core/Log.h"

namespace game {

void AbilityFunctional::Activate(engine::GameObject* parent, AugmentSO* augment) {
  if (!parent) return;
  auto* casting = parent->GetComponent<FighterCaster>();
  if (!casting) {
    engine::Log("'" + parent->name + "' cannot use ability '" + name + "': it has no EntityCasting");
    return;
  }
  casting->Cast(castType, this, augment);
}

}  // namespace game
