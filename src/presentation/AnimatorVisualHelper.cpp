#include "presentation/AnimatorVisualHelper.h"

#include "platform/reflect/Field.h"

namespace game {

void AnimatorVisualHelper::Bind() {
  engine::RegisterType<AnimatorVisualHelper, engine::Component>("AnimatorVisualHelper");
}

}  // namespace game
