// The fighter's controller and clips as shipped: every state the fighter code
// plays exists, and every attack clip opens and closes the hit volume that its
// ability's cast type arms, at frames inside the clip.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "core/AbilityData.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Transform.h"

using namespace engine;
using game::CastType;

namespace {

// Where each cast type is armed: the fighters' fixed slot order.
int SlotOf(CastType type) {
  switch (type) {
    case CastType::block:
      return 0;
    case CastType::frontalBox:
      return 1;
    case CastType::frontalLine:
      return 2;
    case CastType::frontalLine_Long:
      return 3;
    case CastType::frontalCone:
      return 4;
    case CastType::groundBox:
      return 5;
    case CastType::timedGroundBox:
      return 6;
    case CastType::groundBox_Large:
      return 7;
    case CastType::frontalLine_Medium:
      return 8;
    case CastType::frontalBox_Small:
      return 9;
    case CastType::parry:
      return 10;
    case CastType::frontalBox_Spear:
      return 11;
    case CastType::frontalBox_Wide:
      return 12;
    case CastType::grab:
      return 13;
    case CastType::ranged:
      return -1;
  }
  return -1;
}

int IntArg(const AnimationEvent& e) {
  const int* i = std::get_if<int>(&e.arg);
  return i ? *i : -100;
}

const AnimationClip* ClipOf(AnimatorController& c, int layer, const std::string& state) {
  AnimatorState* s = c.FindState(layer, state);
  return s && s->motions.size() == 1 ? s->motions[0].clip : nullptr;
}

/// What is wrong with `clip` as the animation of an ability of `type`; empty when nothing.
/// `mustOpen`: the ability hits, so its clip must open its window at least once.
std::string WindowProblems(const AnimationClip& clip, CastType type, bool mustOpen) {
  const int slot = SlotOf(type);
  std::string problems;
  int opens = 0, projectiles = 0, timedBursts = 0;
  for (size_t i = 0; i < clip.events.size(); ++i) {
    const AnimationEvent& e = clip.events[i];
    if (e.functionName == "OpenCollidermitIndex") {
      ++opens;
      if (IntArg(e) != slot) problems += " opens slot " + std::to_string(IntArg(e));
      bool closed = false;
      for (size_t j = i + 1; j < clip.events.size() && !closed; ++j)
        closed = clip.events[j].functionName == "CloseCollidermitIndex" && IntArg(clip.events[j]) == IntArg(e);
      if (!closed) problems += " never closes slot " + std::to_string(IntArg(e));
    } else if (e.functionName == "CloseCollidermitIndex" && IntArg(e) != slot) {
      problems += " closes slot " + std::to_string(IntArg(e));
    } else if (e.functionName == "Ranged_One") {
      projectiles += 1;
    } else if (e.functionName == "Ranged_Number") {
      projectiles += IntArg(e);
      // The template carries five spawn points.
      if (IntArg(e) < 1 || IntArg(e) > 5) problems += " throws " + std::to_string(IntArg(e)) + " projectiles";
    } else if (e.functionName == "IlvunerabilityEffect" || e.functionName == "TimedAoeBoxCollider" ||
               e.functionName == "OpenTimedAoeBoxCollider") {
      ++timedBursts;
    }
  }
  if (type == CastType::ranged) {
    if (opens) problems += " a ranged clip opens a hit volume";
    if (mustOpen && projectiles == 0) problems += " throws nothing";
  } else if (type == CastType::timedGroundBox) {
    if (opens) problems += " opens a slot instead of timing the ground box";
    if (mustOpen && timedBursts == 0) problems += " never bursts the timed ground box";
  } else if (type == CastType::block) {
    if (opens) problems += " the shield raises itself; its clip opens nothing";
  } else if (mustOpen && opens == 0) {
    problems += " never opens slot " + std::to_string(slot);
  }
  return problems;
}

/// The states an ability's animation name plays: the two chains, or the state of that name.
std::vector<std::string> StatesOf(AnimatorController& c, const std::string& animStateName) {
  std::vector<std::string> states;
  if (animStateName == "DefaultMelee") {
    for (int i = 1; i <= 7; ++i) states.push_back("Melee_" + std::to_string(i));
  } else if (animStateName == "UpperCut") {
    states.push_back("UpperCut");
    for (int i = 1; i <= 5; ++i) states.push_back("Heavy_" + std::to_string(i));
  } else {
    states.push_back(animStateName);
  }
  std::erase_if(states, [&](const std::string& s) { return c.FindStateIndex(0, s) < 0 && s != animStateName; });
  return states;
}

class FighterAnimationTest : public content_test::ContentTest {};

TEST_F(FighterAnimationTest, EveryStateTheFighterCodePlaysExists) {
  EXPECT_EQ(loadProblems, 0);
  AnimatorController* c = Controller();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> base = {"SimpleLocomotion", "Block_Hold", "Grab_Still", "Grabbed",
                                   "LineCast",         "ParryReact", "UpperCut"};
  for (int i = 1; i <= 7; ++i) base.push_back("Melee_" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) base.push_back("Heavy_" + std::to_string(i));
  // Reactions alternate with their twins.
  for (const char* r : {"OnHit", "OnDeath", "InAir", "KeepInAir", "BlockReact"}) {
    base.push_back(r);
    base.push_back(std::string(r) + "_Alt");
  }
  // The abilities the game names play these.
  for (const char* a : {"LineCast", "LongCast", "ConeCast", "GroundSlam", "JumpSlam", "GroundCast", "Ranged1",
                        "Ranged2", "Ranged3", "Parry", "Dodge", "Grab", "Buff", "TEI"})
    base.push_back(a);
  for (const std::string& s : base) EXPECT_GE(c->FindStateIndex(0, s), 0) << "layer 0 lacks \"" << s << "\"";
  for (const char* s : {"Grab_Attack", "Grab_Attack_Alt"})
    EXPECT_GE(c->FindStateIndex(1, s), 0) << "layer 1 lacks \"" << s << "\"";
  for (const char* p :
       {"MovementAmount", "HitIndex", "DeathIndex", "InAir", "Block", "IsGrabbing", "Grabbed", "LightAttack"})
    EXPECT_GE(c->FindParameter(p), 0) << p;

  AnimatorState* loco = c->FindState(0, "SimpleLocomotion");
  ASSERT_NE(loco, nullptr);
  EXPECT_EQ(c->layers[0].states[size_t(c->layers[0].defaultStateIndex)].name, "SimpleLocomotion");
  EXPECT_EQ(loco->blendParameter, "MovementAmount");
  ASSERT_GE(loco->motions.size(), 2u);
  for (const AnimatorMotion& m : loco->motions) EXPECT_TRUE(m.clip && m.clip->loop) << "locomotion clips loop";
}

// The abilities the game names, with the cast types they are built on.
struct AbilityRow {
  const char* animStateName;
  CastType type;
  bool hits;
};
const AbilityRow kAbilities[] = {
    {"DefaultMelee", CastType::frontalBox, true},
    {"UpperCut", CastType::frontalBox_Wide, true},
    {"LineCast", CastType::frontalLine, true},
    {"LongCast", CastType::frontalLine_Long, true},
    {"ConeCast", CastType::frontalCone, true},
    {"GroundSlam", CastType::groundBox, true},
    {"JumpSlam", CastType::groundBox_Large, true},
    {"GroundCast", CastType::timedGroundBox, true},
    {"TEI", CastType::timedGroundBox, true},
    {"Ranged1", CastType::ranged, true},
    {"Ranged2", CastType::ranged, true},
    {"Ranged3", CastType::ranged, true},
    {"Block_Hold", CastType::block, false},
    {"Parry", CastType::parry, true},
    {"Dodge", CastType::frontalBox_Small, false},
    {"Grab", CastType::grab, true},
    {"Buff", CastType::frontalBox_Small, false},
    {"Slash", CastType::frontalBox, true},
    {"Punch", CastType::frontalBox, true},
    {"Kick", CastType::frontalBox_Small, true},
    {"SpearThrust", CastType::frontalBox_Spear, true},
    {"MediumLineCast", CastType::frontalLine_Medium, true},
    // The parry's counter-attack strikes through slot 1, where the parry put it.
    {"ParryReact", CastType::frontalBox, true},
};

TEST_F(FighterAnimationTest, AttackClipsOpenAndCloseTheSlotTheirCastTypeArms) {
  AnimatorController* c = Controller();
  ASSERT_NE(c, nullptr);
  for (const AbilityRow& row : kAbilities)
    for (const std::string& state : StatesOf(*c, row.animStateName)) {
      const AnimationClip* clip = ClipOf(*c, 0, state);
      ASSERT_NE(clip, nullptr) << state;
      EXPECT_EQ(WindowProblems(*clip, row.type, row.hits), "") << state;
    }
  ASSERT_NE(ClipOf(*c, 0, "Ranged3"), nullptr);
  int thrown = 0;
  for (const AnimationEvent& e : ClipOf(*c, 0, "Ranged3")->events)
    if (e.functionName == "Ranged_Number") thrown += IntArg(e);
  EXPECT_EQ(thrown, 5) << "the third volley throws five";
}

// Whatever abilities ship beside the fighter: each one's animation opens the slot it arms.
TEST_F(FighterAnimationTest, ShippedAbilitiesMatchTheirClips) {
  AnimatorController* c = Controller();
  ASSERT_NE(c, nullptr);
  for (const std::string& id : db->AssetIds()) {
    auto* ability = db->Get<game::AbilitySO>(id);
    // Hazards are applied by traps and exploding props, never cast by a fighter.
    if (!ability || id.rfind("hazards/", 0) == 0) continue;
    std::vector<std::string> states = StatesOf(*c, ability->animStateName);
    for (const std::string& state : states) {
      const AnimationClip* clip = ClipOf(*c, 0, state);
      if (!clip) {
        ADD_FAILURE() << id << ": no state \"" << state << "\" with a clip";
        continue;
      }
      // Neutral abilities (dodge, buff) open nothing; every other one hits through its slot.
      EXPECT_EQ(WindowProblems(*clip, ability->castType, !ability->neutral), "") << id << " plays " << state;
    }
  }
}

TEST_F(FighterAnimationTest, AttacksReturnToLocomotionAndReactionsRecover) {
  AnimatorController* c = Controller();
  ASSERT_NE(c, nullptr);
  auto leadsTo = [&](const std::string& from, const std::string& to) {
    AnimatorState* s = c->FindState(0, from);
    if (!s) return false;
    for (const AnimatorTransition& t : s->transitions)
      if (t.destination == to) return true;
    return false;
  };
  for (const AbilityRow& row : kAbilities)
    for (const std::string& state : StatesOf(*c, row.animStateName))
      if (state != "Block_Hold") { EXPECT_TRUE(leadsTo(state, "SimpleLocomotion")) << state; }
  for (const char* s : {"OnHit", "OnHit_Alt", "ParryReact", "Block_Hold", "Grab_Still", "Grabbed"})
    EXPECT_TRUE(leadsTo(s, "SimpleLocomotion")) << s;
  // A launch ends in the get-up, which hands back to locomotion through the state after it.
  for (const char* s : {"InAir", "InAir_Alt", "KeepInAir", "KeepInAir_Alt"}) EXPECT_TRUE(leadsTo(s, "GetUp")) << s;
  EXPECT_TRUE(leadsTo("GetUp", "GetUpRecover"));
  EXPECT_TRUE(leadsTo("GetUpRecover", "SimpleLocomotion"));

  // The hooks that hold and release the mover sit on those states.
  auto hook = [&](const std::string& state, const std::string& type) {
    AnimatorState* s = c->FindState(0, state);
    if (!s) return false;
    for (const auto& b : s->behaviours)
      if (b->GetTypeInfo().name == type) return true;
    return false;
  };
  for (const char* s : {"InAir", "InAir_Alt", "KeepInAir", "KeepInAir_Alt"}) EXPECT_TRUE(hook(s, "InAirStun")) << s;
  EXPECT_TRUE(hook("GetUp", "GetupStun"));
  EXPECT_TRUE(hook("GetUpRecover", "IdleStateHelp"));
  EXPECT_FALSE(hook("SimpleLocomotion", "IdleStateHelp")) << "locomotion must not cancel stuns";
}

// Every event of every clip reaches a method of a component on the animated model,
// so no event is dropped with a warning.
TEST_F(FighterAnimationTest, EveryEventHasAReceiverOnTheModel) {
  AnimatorController* c = Controller();
  ASSERT_NE(c, nullptr);
  GameObject* go = PlaceFighter(true);
  ASSERT_NE(go, nullptr);
  Transform* model = content_test::FindDescendant(go->transform(), "Model");
  ASSERT_NE(model, nullptr);
  std::set<std::string> missing;
  for (const AnimatorLayer& layer : c->layers)
    for (const AnimatorState& s : layer.states)
      for (const AnimatorMotion& m : s.motions)
        for (const AnimationEvent& e : m.clip->events) {
          bool found = false;
          for (const auto& comp : model->gameObject()->components())
            found = found || comp->GetTypeInfo().FindMethod(e.functionName) != nullptr;
          if (!found) missing.insert(s.name + ": " + e.functionName);
        }
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (auto& m : missing) all += m + "\n";
    return all;
  }();
}

}  // namespace
