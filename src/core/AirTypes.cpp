/*
 * Registers the airborne collision detector, the animation state hooks and the impulse helper in a
 * single call. Each entry ties a class to its base and exposes members under string names.
 */
#include "core/AirTypes.h"

#include "core/AddForceAnimationHelper.h"
#include "core/AirCollisionDetector.h"
#include "core/AirStateHooks.h"
#include "platform/reflect/Field.h"

namespace game {

void RegisterAirTypes() {
  using engine::Component;
  using engine::RegisterType;
  using engine::StateMachineBehaviour;
  RegisterType<AirCollisionDetector, Component>("AirCollisionDetector")
      .Field("eat", &AirCollisionDetector::eat)
      .Field("es", &AirCollisionDetector::es)
      .Field("OnHit", &AirCollisionDetector::OnHit);
  // The shared hook precedes the three states that name it as their base.
  RegisterType<FighterStateHook, StateMachineBehaviour>("FighterStateHook");
  RegisterType<GetupStun, FighterStateHook>("GetupStun");
  RegisterType<InAirStun, FighterStateHook>("InAirStun");
  RegisterType<IdleStateHelp, FighterStateHook>("IdleStateHelp");
  // Both methods take a single float.
  RegisterType<AddForceAnimationHelper, Component>("AddForceAnimationHelper")
      .Field("orientation", &AddForceAnimationHelper::orientation)
      .Field("rb", &AddForceAnimationHelper::rb)
      .Method("AddForce", &AddForceAnimationHelper::AddForce)
      .Method("AddForceUp", &AddForceAnimationHelper::AddForceUp);
}

}  // namespace game
