// Animation bools the combat code sets directly on a fighter's controller.
#pragma once

#include <string>

#include "core/EntityBase.h"
#include "platform/anim/Animator.h"

namespace game::animation {

inline void SetBool(EntityBase* base, const std::string& name, bool value) {
  if (base && base->anim) base->anim->SetBool(name, value);
}

}  // namespace game::animation
