#include "platform/anim/AnimationTypes.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateMachineBehaviour.h"

namespace engine {

void RegisterAnimationTypes() {
  RegisterType<AnimationClip, DataAsset>("AnimationClip");
  RegisterType<AnimatorController, DataAsset>("AnimatorController");
  RegisterType<StateMachineBehaviour, Object>("StateMachineBehaviour");
  RegisterType<Animator, Component>("Animator");
}

}  // namespace engine
