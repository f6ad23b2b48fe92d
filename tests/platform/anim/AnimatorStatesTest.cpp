// States, transitions, parameters and state hooks.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/core/Prefab.h"

namespace anim_test {
namespace {

using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;

// Builds small animator controllers in code, steps them with Frames and Tick, and checks which
// state they end up in. To and When make transitions that can be combined, and the AnimatorStates
// fixture joins a looping state to a timed attack and back. Its states carry recording hooks,
// whose enter, exit and update calls land in the shared Journal together with the clip events, so
// the order of strings there is the order of calls. The tests set parameters or call Play first
// and then step, because transitions and hooks run in the step.
AnimatorTransition To(const std::string& dest, float exitTime = -1, float duration = 0) {
  AnimatorTransition t;
  t.destination = dest;
  // Zero counts as a real exit time; only a negative argument means none.
  if (exitTime >= 0) {
    t.hasExitTime = true;
    t.exitTime = exitTime;
  }
  t.duration = duration;
  return t;
}
// Takes and returns the transition by value, so it can wrap To: a transition made with exit time
// 0.5 keeps it and gains a condition, and both must then hold.
AnimatorTransition When(AnimatorTransition t, const std::string& param, AnimatorConditionMode mode,
                        float threshold = 0) {
  t.conditions.push_back({param, mode, threshold, -1});
  return t;
}

class AnimatorStates : public AnimTest {
 protected:
  /// "SimpleLocomotion" (looping) and "Attack" (0.5 s) that returns to it at its end.
  engine::AnimatorController* AttackController() {
    auto* ctrl = MakeController("fighter");
    ctrl->AddParameter("LightAttack", AnimatorParameterType::Trigger);
    // Added first, so a new fighter starts in this state.
    auto& loco = ctrl->AddState(0, "SimpleLocomotion", MakeClip("idle", 1.f, true));
    loco.AddBehaviour<RecordingHook>();
    // Without an exit time the trigger can cut into the idle loop at any step.
    loco.transitions.push_back(When(To("Attack"), "LightAttack", AnimatorConditionMode::If));
    auto* attackClip = MakeClip("attack", 0.5f);
    attackClip->AddEvent(0.1f, "PingInt", 1);
    // Sits exactly on the clip's end, where the exit to locomotion also falls, so the step that
    // crosses 0.5 s has both to do.
    attackClip->AddEvent(0.5f, "PingInt", 2);
    auto& attack = ctrl->AddState(0, "Attack", attackClip);
    attack.AddBehaviour<RecordingHook>();
    // Exit time counts in clip lengths: 1 of a 0.5 s clip is 0.5 s. With no condition, time alone
    // takes the transition.
    attack.transitions.push_back(To("SimpleLocomotion", 1.f));
    return ctrl;
  }
};

TEST_F(AnimatorStates, PlaySwitchesAtOnceAndHooksRunAtTheNextStep) {
  auto* a = MakeFighter(AttackController());
  Frames(2);
  // The first step only enters the state; updates begin with the step after it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter:SimpleLocomotion", "update:SimpleLocomotion"}));
  Journal().clear();

  a->Play("Attack");
  EXPECT_EQ(a->GetCurrentStateName(), "Attack");
  EXPECT_TRUE(Journal().empty()) << "hooks wait for the animation step";
  Frames(1);
  // The step that switches runs no update, neither of the old state nor of the new one.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit:SimpleLocomotion", "enter:Attack"}));
  Frames(1);
  EXPECT_EQ(Journal().back(), "update:Attack");
}

TEST_F(AnimatorStates, ExitTimeReturnsToLocomotionAfterTheClipsLastEvent) {
  auto* a = MakeFighter(AttackController());
  a->Play("Attack");
  Tick(0.45f);
  EXPECT_TRUE(a->IsInState("Attack"));
  // 0.45 s plus 0.1 s crosses 0.5 s, so the last event and the exit both fall within this Tick.
  Tick(0.1f);
  EXPECT_TRUE(a->IsInState("SimpleLocomotion"));
  int lastEvent = JournalIndex("PingInt:2");
  int exit = JournalIndex("exit:Attack");
  // Searched from the back, to find the return to locomotion and not an entry before the attack.
  // If there is none, enter ends at -1 and the comparison with exit fails.
  int enter = int(Journal().size()) - 1;
  while (enter >= 0 && Journal()[size_t(enter)] != "enter:SimpleLocomotion") --enter;
  // Needed before the next comparison, which a negative index for a missing event would pass.
  ASSERT_GE(lastEvent, 0);
  EXPECT_LT(lastEvent, exit);
  EXPECT_LT(exit, enter);
  EXPECT_EQ(JournalCount("PingInt:2"), 1u);
}

TEST_F(AnimatorStates, TriggerIsConsumedByOneTransitionOnly) {
  auto* a = MakeFighter(AttackController());
  Frames(1);
  a->SetTrigger("LightAttack");
  a->SetTrigger("LightAttack");  // twice before a step still means one attack
  Frames(1);
  EXPECT_TRUE(a->IsInState("Attack"));
  // GetBool reads a trigger too; false means that the transition has used it up.
  EXPECT_FALSE(a->GetBool("LightAttack"));
  // Time enough for three 0.5 s attacks, so a trigger that stayed set would show as more than one
  // entry.
  Tick(1.5f);
  EXPECT_TRUE(a->IsInState("SimpleLocomotion"));
  EXPECT_EQ(JournalCount("enter:Attack"), 1u);
}

TEST_F(AnimatorStates, UnusedTriggerWaitsUntilReset) {
  auto* a = MakeFighter(AttackController());
  a->Play("Attack");
  Frames(1);
  a->SetTrigger("LightAttack");  // Attack has no transition on it: it stays set
  // The attack ends at 0.5 s, locomotion takes the waiting trigger, and the second attack is about
  // 0.1 s old here. Play made the first entry, the trigger the second.
  Tick(0.6f);
  EXPECT_TRUE(a->IsInState("Attack")) << "the waiting trigger fires as soon as locomotion is back";
  EXPECT_EQ(JournalCount("enter:Attack"), 2u);
  a->Play("SimpleLocomotion");
  a->SetTrigger("LightAttack");
  // Set and reset both come before a step, so no transition gets to see the trigger.
  a->ResetTrigger("LightAttack");
  Frames(2);
  EXPECT_TRUE(a->IsInState("SimpleLocomotion"));
}

TEST_F(AnimatorStates, ConditionModes) {
  struct Case {
    AnimatorParameterType type;
    AnimatorConditionMode mode;
    float threshold;
    float value;
    bool moves;
  };
  // Greater is strict: 0.5 against a threshold of 0.5 stays put.
  const Case cases[] = {
      {AnimatorParameterType::Bool, AnimatorConditionMode::If, 0, 1, true},
      {AnimatorParameterType::Bool, AnimatorConditionMode::If, 0, 0, false},
      {AnimatorParameterType::Bool, AnimatorConditionMode::IfNot, 0, 0, true},
      {AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.5f, 0.6f, true},
      {AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.5f, 0.5f, false},
      {AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.5f, 0.4f, true},
      {AnimatorParameterType::Float, AnimatorConditionMode::Equals, 2, 2, true},
      {AnimatorParameterType::Float, AnimatorConditionMode::NotEqual, 2, 2, false},
  };
  for (const Case& c : cases) {
    auto* ctrl = MakeController();
    // A Bool starts at the opposite of the tested value, so value 0 starts as 1. If SetBool had no
    // effect, the row would fail.
    ctrl->AddParameter("P", c.type, c.type == AnimatorParameterType::Bool ? 1 - c.value : 0);
    ctrl->AddState(0, "A", MakeClip("a", 1, true)).transitions.push_back(When(To("B"), "P", c.mode, c.threshold));
    ctrl->AddState(0, "B", MakeClip("b", 1, true));
    auto* a = MakeFighter(ctrl);
    if (c.type == AnimatorParameterType::Bool)
      a->SetBool("P", c.value != 0);
    else
      a->SetFloat("P", c.value);
    // One step is enough, as the transition has no exit time and a duration of 0.
    Frames(1);
    EXPECT_EQ(a->IsInState("B"), c.moves) << "mode " << int(c.mode) << " value " << c.value;
  }
}

TEST_F(AnimatorStates, AnyStateTransitionDoesNotRestartItsOwnDestination) {
  auto* ctrl = MakeController();
  ctrl->AddParameter("InAir", AnimatorParameterType::Bool);
  ctrl->AddState(0, "SimpleLocomotion", MakeClip("idle", 1, true));
  ctrl->AddState(0, "InAir", MakeClip("air", 1, true)).AddBehaviour<RecordingHook>();
  // The bool stays true after the move, so the condition also holds while InAir itself plays.
  ctrl->layers[0].anyStateTransitions.push_back(When(To("InAir", -1, 0.1f), "InAir", AnimatorConditionMode::If));
  auto* a = MakeFighter(ctrl);
  Frames(1);
  a->SetBool("InAir", true);
  Frames(1);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->GetCurrentStateName(), "SimpleLocomotion") << "the source stays current while blending";
  EXPECT_EQ(a->GetNextStateName(), "InAir");
  // The blend takes 0.1 s and the condition holds for the rest of the time too; a restart would
  // add a second enter.
  Tick(0.5f);
  EXPECT_TRUE(a->IsInState("InAir"));
  EXPECT_EQ(JournalCount("enter:InAir"), 1u);
}

TEST_F(AnimatorStates, LoopingExitTimeBelowOneIsReachedOncePerLoop) {
  auto* ctrl = MakeController();
  ctrl->AddParameter("Go", AnimatorParameterType::Bool);
  ctrl->AddState(0, "Loop", MakeClip("loop", 1, true))
      .transitions.push_back(When(To("Done", 0.5f), "Go", AnimatorConditionMode::If));
  ctrl->AddState(0, "Done", MakeClip("done", 1, true));
  auto* a = MakeFighter(ctrl);
  // Exit time 0.5 of a 1 s clip is 0.5 s. Go is set at 0.3 s, at 0.4 s the exit time still holds
  // the state back, and at 0.55 s both are met.
  Tick(0.3f);
  a->SetBool("Go", true);
  Tick(0.1f);
  EXPECT_TRUE(a->IsInState("Loop"));
  Tick(0.15f);
  EXPECT_TRUE(a->IsInState("Done"));
}

TEST_F(AnimatorStates, ReenablingRestartsAtTheDefaultStateUnlessKept) {
  auto* ctrl = AttackController();
  for (bool keep : {false, true}) {
    auto* a = MakeFighter(ctrl);
    a->keepStateOnDisable = keep;
    a->Play("Attack");
    Frames(1);
    a->gameObject()->SetActive(false);
    // No step lies between this and the check, so enabling itself must pick the state.
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->GetCurrentStateName(), keep ? "Attack" : "SimpleLocomotion");
  }
}

TEST_F(AnimatorStates, MissingNamesWarnOnceAndChangeNothing) {
  auto* a = MakeFighter(AttackController());
  // Opened after the fighter is made, so that only the calls below are counted.
  testing_support::LogCapture log;
  a->Play("Nope");
  a->Play("Nope");
  a->SetFloat("Nope", 1);
  a->SetFloat("Nope", 2);
  EXPECT_EQ(a->GetCurrentStateName(), "SimpleLocomotion");
  EXPECT_FALSE(a->HasState(0, "Nope"));
  EXPECT_TRUE(a->HasState(0, "Attack"));
  EXPECT_FALSE(a->HasState(3, "Attack"));
  // One line for the state and one for the parameter, although they share a name. The repeated
  // calls and HasState add none.
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(AnimatorStates, CopiesPlayOnTheirOwnWithTheirOwnHooks) {
  auto* ctrl = AttackController();
  auto* a = MakeFighter(ctrl);
  Frames(1);
  auto* copyObject = engine::Instantiate(*a->gameObject());
  auto* b = copyObject->GetComponent<engine::Animator>();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->GetBehaviour<RecordingHook>(), nullptr);
  EXPECT_NE(b->GetBehaviour<RecordingHook>(), a->GetBehaviour<RecordingHook>());
  b->Play("Attack");
  Frames(1);
  EXPECT_TRUE(a->IsInState("SimpleLocomotion"));
  EXPECT_TRUE(b->IsInState("Attack"));
  // The copy moves its own bones.
  Tick(0.2f);
  EXPECT_NE(YawOf(copyObject->transform()->Find("Hips/Spine")), YawOf(a->transform()->Find("Hips/Spine")));
}

TEST_F(AnimatorStates, UnscaledAnimatorKeepsPlayingWhilePaused) {
  auto* ctrl = MakeController();
  // Exit time 1 of a 1 s clip: 1.2 s of unscaled time passes it, while scaled time stands still at
  // 0.
  ctrl->AddState(0, "Menu", MakeClip("menu", 1.f)).transitions.push_back(To("Shown", 1.f));
  ctrl->AddState(0, "Shown");
  auto* scaled = MakeFighter(ctrl, "Scaled");
  auto* unscaled = MakeFighter(ctrl, "Unscaled");
  unscaled->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  engine::Time::timeScale = 0;
  Tick(1.2f);
  EXPECT_TRUE(scaled->IsInState("Menu"));
  EXPECT_TRUE(unscaled->IsInState("Shown"));
}

}  // namespace
}  // namespace anim_test
