// The animation facade: melee chains with their cooldowns, reaction
// alternation, and what a hit or death resets and closes.
#include <gtest/gtest.h>

#include <cmath>

#include "FighterAnimFixture.h"
#include "platform/core/Type.h"

namespace fighter_test {
namespace {

using Attack = void (*)(game::EntityBase&);
void Light(game::EntityBase& b) { b.PlayLightMeleeAttack(); }
void Heavy(game::EntityBase& b) { b.PlayHeavyMeleeAttack(); }

// One chain to walk: which attack to call, which states the controller offers, and which states
// should play in order. The last attack in `expected` is the one that must end the chain and start
// its cooldown.
struct ChainCase {
  const char* label;
  Attack attack;
  std::vector<std::string> states;    // what the controller has besides locomotion
  std::vector<std::string> expected;  // states played, one per attack, until the chain ends
};

class MeleeChain : public FighterTest, public ::testing::WithParamInterface<ChainCase> {};

// Each pass makes one attack and reads the state before the next frame, so the check sees what the
// attack itself played. After the last one the chain must already be back at index 0 and not
// ready, with no further attack needed to notice the end.
TEST_P(MeleeChain, RunsToItsEndThenCoolsDownThenRestarts) {
  const ChainCase& c = GetParam();
  MakeFighter(Controller(c.states));
  Frames(1);
  for (const std::string& expected : c.expected) {
    c.attack(*base);
    EXPECT_EQ(State(), expected);
    Frames(1);
  }
  // The case holds a plain function pointer, so comparing it with `Light` tells which of the two
  // independent chains to inspect.
  bool light = c.attack == &Light;
  EXPECT_FALSE(light ? base->lightChain.ready : base->heavyChain.ready);
  EXPECT_EQ(light ? base->lightChain.index : base->heavyChain.index, 0);

  // Within the cooldown an attack plays nothing and leaves the index at 0.
  base->anim->Play("SimpleLocomotion");
  // Parking the animator in locomotion first makes a wrongly accepted attack visible. Only half a
  // second and the frame after the last attack have passed, still short of the 0.666 s cooldown.
  Tick(0.5f);
  c.attack(*base);
  EXPECT_EQ(State(), "SimpleLocomotion");
  EXPECT_EQ(light ? base->lightChain.index : base->heavyChain.index, 0);

  // 0.5 + 0.2 = 0.7 s, so the cooldown has run out by itself. The refused attack above must not
  // have restarted it, or the chain would still be closed here.
  Tick(0.2f);  // past 0.666 s since the chain ended
  EXPECT_TRUE(light ? base->lightChain.ready : base->heavyChain.ready);
  c.attack(*base);
  EXPECT_EQ(State(), c.expected.front());
}

const std::vector<std::string> kMelee5 = {"Melee_1", "Melee_2", "Melee_3", "Melee_4", "Melee_5"};
const std::vector<std::string> kMelee7 = {"Melee_1", "Melee_2", "Melee_3", "Melee_4", "Melee_5", "Melee_6", "Melee_7"};
const std::vector<std::string> kHeavy4 = {"UpperCut", "Heavy_1", "Heavy_2", "Heavy_3", "Heavy_4"};
const std::vector<std::string> kHeavy5 = {"UpperCut", "Heavy_1", "Heavy_2", "Heavy_3", "Heavy_4", "Heavy_5"};

// `states` and `expected` are the same list in each case, so the length of a chain follows from
// the states the controller has: the same light attack runs five steps on one controller and seven
// on another. The heavy chain opens with UpperCut, so reaching Heavy_4 takes five attacks.
INSTANTIATE_TEST_SUITE_P(Chains, MeleeChain,
                         ::testing::Values(ChainCase{"LightToMelee5", &Light, kMelee5, kMelee5},
                                           ChainCase{"LightToMelee7", &Light, kMelee7, kMelee7},
                                           ChainCase{"HeavyToHeavy4", &Heavy, kHeavy4, kHeavy4},
                                           ChainCase{"HeavyToHeavy5", &Heavy, kHeavy5, kHeavy5}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FighterTest, MeleeAttacksConsumeAPendingLightAttackTrigger) {
  auto* ctrl = Controller(kMelee5);
  // This transition is the detector: if the trigger were still set when the fighter stands in
  // locomotion, the controller would move to Melee_3 by itself.
  ctrl->FindState(0, "SimpleLocomotion")
      ->transitions.push_back({"Melee_3", {{"LightAttack", engine::AnimatorConditionMode::If}}});
  MakeFighter(ctrl);
  base->anim->SetTrigger("LightAttack");
  base->PlayHeavyMeleeAttack();  // UpperCut is not in this controller; the trigger still goes
  // Back in the state that owns the transition, two frames give a leftover trigger time to fire.
  base->anim->Play("SimpleLocomotion");
  Frames(2);
  EXPECT_EQ(State(), "SimpleLocomotion");
}

// `state` is the plain name; the test adds "_Alt" to get the other variant. `layer` is where the
// reaction is expected to play.
struct AlternationCase {
  const char* label;
  Attack play;
  std::string state;
  int layer;
};

class Alternation : public FighterTest, public ::testing::WithParamInterface<AlternationCase> {};

TEST_P(Alternation, PlainThenAltThenPlain) {
  const AlternationCase& c = GetParam();
  // The pair is added to layer 0 in every case. A layer 1 case gets its own pair there, after an
  // "Empty" state that gives the layer something to rest in other than the reaction under test.
  auto* ctrl = Controller({c.state, c.state + "_Alt"});
  if (c.layer == 1) {
    ctrl->AddState(1, "Empty");
    ctrl->AddState(1, c.state);
    ctrl->AddState(1, c.state + "_Alt");
  }
  MakeFighter(ctrl);
  // The second play shows the switch to the alternate and the third shows the way back; two plays
  // alone would not tell alternation from staying on "_Alt".
  for (const std::string& expected : {c.state, c.state + "_Alt", c.state}) {
    c.play(*base);
    EXPECT_EQ(State(c.layer), expected);
    Frames(1);
  }
}

// The lambdas capture nothing, so they convert to the `Attack` pointer type. The launch reaction
// plays a state called InAir, and the grab hit is the one case on layer 1.
INSTANTIATE_TEST_SUITE_P(
    Reactions, Alternation,
    ::testing::Values(
        AlternationCase{"OnHit", [](game::EntityBase& b) { b.PlayOnHitAnim(); }, "OnHit", 0},
        AlternationCase{"BlockReact", [](game::EntityBase& b) { b.PlayBlockReactAnim(); }, "BlockReact", 0},
        AlternationCase{"Launch", [](game::EntityBase& b) { b.PlayLaunchAirAnim(); }, "InAir", 0},
        AlternationCase{"KeepInAir", [](game::EntityBase& b) { b.PlayKeepInAirAnim(); }, "KeepInAir", 0},
        AlternationCase{"GrabAttack", [](game::EntityBase& b) { b.PlayGrabHitAnim(); }, "Grab_Attack", 1}),
    [](const auto& info) { return std::string(info.param.label); });

// With one shared flag the sequence would be InAir, KeepInAir_Alt, InAir. Separate flags give
// InAir, KeepInAir, InAir_Alt, which is what the three checks expect.
TEST_F(FighterTest, LaunchAndKeepInAirKeepTheirOwnAlternation) {
  MakeFighter(Controller({"InAir", "InAir_Alt", "KeepInAir", "KeepInAir_Alt"}));
  base->PlayLaunchAirAnim();
  EXPECT_EQ(State(), "InAir");
  base->PlayKeepInAirAnim();
  EXPECT_EQ(State(), "KeepInAir") << "each reaction alternates on its own flag";
  base->PlayLaunchAirAnim();
  EXPECT_EQ(State(), "InAir_Alt");
}

// Stands in for the attack-window component of the combat layer, found by its type name.
class WindowCloser : public engine::Component {
 public:
  int closed = 0;
  void CloseAll() { ++closed; }
};

TEST_F(FighterTest, HitAndDeathCloseWindowsDrawAnIndexAndResetTheChains) {
  engine::RegisterType<WindowCloser, engine::Component>("AnimatorCastColliderHelp")
      .Method("CloseAll", &WindowCloser::CloseAll);
  MakeFighter(Controller({"Melee_1", "Melee_2", "UpperCut", "OnHit", "OnHit_Alt", "OnDeath"}));
  // Child 0 is the "Model" object that carries the Animator.
  auto* closer = root->transform()->GetChild(0)->gameObject()->AddComponent<WindowCloser>();

  // Five slots let an index from 1 to 4 be used directly as a subscript; slot 0 stays unused.
  bool seen[5] = {};
  // Forty draws make a missing index very unlikely: if the four come up equally often, the chance
  // is about 4 in 100,000.
  for (int i = 0; i < 40; ++i) {
    base->PlayLightMeleeAttack();
    base->PlayHeavyMeleeAttack();
    // Exactly 1 in every round also proves that the hit of the round before reset the chain;
    // otherwise the second round would read 2.
    EXPECT_EQ(base->lightChain.index, 1);
    base->PlayOnHitAnim();
    EXPECT_EQ(base->lightChain.index, 0);
    EXPECT_EQ(base->heavyChain.index, 0);
    float index = base->anim->GetFloat("HitIndex");
    // The index travels in a float parameter. These three checks use ASSERT because a fractional
    // or out-of-range value must stop the test before it is cast and used to write into `seen`.
    ASSERT_EQ(index, std::floor(index));
    ASSERT_GE(index, 1.f);
    ASSERT_LE(index, 4.f);
    seen[int(index)] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]) << "every index from 1 to 4 comes up";
  EXPECT_EQ(closer->closed, 40);

  base->PlayLightMeleeAttack();
  base->PlayOnDeathAnim();
  EXPECT_EQ(State(), "OnDeath");
  EXPECT_EQ(base->lightChain.index, 0);
  EXPECT_GE(base->anim->GetFloat("DeathIndex"), 1.f);
  // Forty hits and one death, each closing the windows once.
  EXPECT_EQ(closer->closed, 41);
}

TEST_F(FighterTest, ParametersAndBlockReachTheController) {
  MakeFighter(Controller({"Block_Hold"}));
  base->SetMovementAmount(0.7f);
  base->SetInAir(true);
  EXPECT_FLOAT_EQ(base->anim->GetFloat("MovementAmount"), 0.7f);
  EXPECT_TRUE(base->anim->GetBool("InAir"));
  // One call must do two things: play the hold state and set the "Block" parameter.
  base->PlayBlockAnim();
  EXPECT_EQ(State(), "Block_Hold");
  EXPECT_TRUE(base->anim->GetBool("Block"));
  EXPECT_TRUE(base->GetIsInState("Block_Hold"));
  EXPECT_TRUE(base->GetHasState("Block_Hold"));
  EXPECT_FALSE(base->GetHasState("Melee_6"));
}

TEST_F(FighterTest, WithoutAControllerEverythingIsANoOp) {
  // There is no model child and no Animator here, so each call has to cope with a missing
  // animator.
  auto* go = engine::GameObject::Create("Bare");
  auto* b = go->AddComponent<game::EntityBase>();
  b->SetMovementAmount(1);
  b->PlayOnHitAnim();
  b->PlayLightMeleeAttack();
  EXPECT_FALSE(b->GetIsInState("SimpleLocomotion"));
  EXPECT_FALSE(b->GetHasState("Melee_1"));
  EXPECT_EQ(b->lightChain.index, 1) << "the chain still counts; only the animation is missing";
}

TEST_F(FighterTest, APooledFighterComesBackWithItsChainsReady) {
  MakeFighter(Controller(kMelee5));
  // Five attacks finish the five-step chain, which leaves it waiting for its cooldown.
  for (int i = 0; i < 5; ++i) base->PlayLightMeleeAttack();
  ASSERT_FALSE(base->lightChain.ready);
  root->SetActive(false);  // the cooldown routine ends here
  // Longer than the 0.666 s cooldown, but nothing is left running to set `ready`. Unless coming
  // back active resets the chain, the fighter could never attack again.
  Tick(1);
  root->SetActive(true);
  EXPECT_TRUE(base->lightChain.ready);
  base->PlayLightMeleeAttack();
  EXPECT_EQ(State(), "Melee_1");
}

}  // namespace
}  // namespace fighter_test
