// State hooks on the fighters' animation states: the in-air and get-up states
// keep the mover under effect while they play, the idle state releases it.
#pragma once

#include "core/EntityStats.h"
#include "platform/anim/StateMachineBehaviour.h"

namespace game {

/// Shared lookup of the fighter's stats above the animator.
class FighterStateHook : public engine::StateMachineBehaviour {
 public:
  static void Bind();

  engine::Ptr<EntityStats> entityStats;

 protected:
  EntityStats* Stats(engine::Animator& animator);
  void Interrupt(engine::Animator& animator, bool isInterrupted);
};

class GetupStun : public FighterStateHook {
 public:
  static void Bind();

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

class InAirStun : public FighterStateHook {
 public:
  static void Bind();

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

class IdleStateHelp : public FighterStateHook {
 public:
  static void Bind();

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

}  // namespace game
