/*
 * Registers clips, controllers, state hooks and the Animator component with the reflection system,
 * each under the name data refers to it by and with its base type. For Animator it also binds the
 * settings that data can fill in.
 */
#include "platform/anim/AnimationTypes.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/reflect/Field.h"

namespace engine {

void RegisterAnimationTypes() {
  RegisterType<AnimationClip, DataAsset>("AnimationClip");
  RegisterType<AnimatorController, DataAsset>("AnimatorController");
  RegisterType<StateMachineBehaviour, Object>("StateMachineBehaviour");
  RegisterEnum<Animator::UpdateMode>({{"Normal", 0}, {"UnscaledTime", 1}});
  RegisterType<Animator, Component>("Animator")
      .Field("controller", &Animator::controller_)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode)
      .Field("keepStateOnDisable", &Animator::keepStateOnDisable);
}

}  // namespace engine
