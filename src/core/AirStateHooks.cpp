/*
 * Lets animation states hold or release the fighter's mover through SetInterrupt. The hooks share
 * one path: Interrupt asks Stats for the fighter's stats, which are searched above the animator
 * once and then cached, and passes the flag to the mover. If the stats or the mover are absent,
 * the call does nothing.
 */
#include "core/AirStateHooks.h"

#include "core/EntityMovement.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Field.h"

namespace game {

EntityStats* FighterStateHook::Stats(engine::Animator& animator) {
  if (!entityStats) entityStats = animator.GetComponentInParent<EntityStats>();
  return entityStats;
}

void FighterStateHook::Interrupt(engine::Animator& animator, bool isInterrupted) {
  EntityStats* stats = Stats(animator);
  if (stats && stats->entityMovement) stats->entityMovement->SetInterrupt(isInterrupted);
}

void GetupStun::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) { Interrupt(a, true); }
// Setting the flag again on each update keeps it true even if something else cleared it since
// entry.
void GetupStun::OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo&, int) { Interrupt(a, true); }
void InAirStun::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) { Interrupt(a, true); }
void InAirStun::OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo&, int) { Interrupt(a, true); }
// Entry just fills the cache; the release comes with the state's first update.
void IdleStateHelp::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) { Stats(a); }
void IdleStateHelp::OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo&, int) { Interrupt(a, false); }

void FighterStateHook::Bind() {
  engine::RegisterType<FighterStateHook, engine::StateMachineBehaviour>("FighterStateHook");
}

void GetupStun::Bind() { engine::RegisterType<GetupStun, FighterStateHook>("GetupStun"); }

void InAirStun::Bind() { engine::RegisterType<InAirStun, FighterStateHook>("InAirStun"); }

void IdleStateHelp::Bind() { engine::RegisterType<IdleStateHelp, FighterStateHook>("IdleStateHelp"); }

}  // namespace game
