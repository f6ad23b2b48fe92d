// The game's ability, fighter and enemy data as shipped: it loads cleanly, every
// ability arms the hit volume its animation opens, every loadout slot is filled,
// every enemy kind has what its decision loop reaches for, and a first fight
// stays fair.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/RegisterAllTypes.h"
#include "core/AbilityData.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"

using namespace game;
using engine::AssetDatabase;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

class ContentData : public testing_support::EngineTest {
 protected:
  // The whole folder is loaded once, inside the first test's engine; assets
  // outlive every test as they outlive scenes.
  static void TearDownTestSuite() {
    AssetDatabase::SetMain(nullptr);
    db_.reset();
  }
  void SetUp() override {
    EngineTest::SetUp();
    engine::SetPersistentDataPath(dataDir);
    if (!db_) {
      game::RegisterAllTypes();
      testing_support::LogCapture log;
      db_ = std::make_unique<AssetDatabase>(BRAWLER_ASSET_DIR);
      AssetDatabase::SetMain(db_.get());
      problems_ = db_->LoadAll();
      loadLog_ = log.lines();
    }
    AssetDatabase::SetMain(db_.get());
  }
  void TearDown() override {
    EngineTest::TearDown();
    AssetDatabase::SetMain(nullptr);
  }

  template <class T>
  static std::vector<std::pair<std::string, T*>> All(const std::string& folder) {
    std::vector<std::pair<std::string, T*>> out;
    for (const std::string& id : db_->AssetIds())
      if (id.rfind(folder + "/", 0) == 0)
        if (T* asset = db_->Get<T>(id)) out.emplace_back(id, asset);
    return out;
  }
  static AbilityFunctional* Named(const EntityAbilityList& list, const std::string& name) {
    for (AbilityFunctional* a : list.AbilityList)
      if (a && a->name == name) return a;
    return nullptr;
  }

  static std::unique_ptr<AssetDatabase> db_;
  static int problems_;
  static std::vector<std::string> loadLog_;
};
std::unique_ptr<AssetDatabase> ContentData::db_;
int ContentData::problems_ = 0;
std::vector<std::string> ContentData::loadLog_;

TEST_F(ContentData, LoadsWithoutAReport) {
  EXPECT_EQ(problems_, 0);
  EXPECT_TRUE(loadLog_.empty()) << Joined(loadLog_);
  EXPECT_GE(All<AbilityFunctional>("abilities").size(), 17u);
}

TEST_F(ContentData, EveryAbilityTheGameNamesExists) {
  std::set<std::string> names;
  for (auto& [id, a] : All<AbilityFunctional>("abilities")) names.insert(a->name);
  for (const char* name :
       {"DefaultMelee", "UpperCut", "LineCast", "LongCast", "ConeCast", "GroundSlam", "JumpSlam", "GroundCast",
        "Ranged1", "Ranged2", "Ranged3", "Block", "Parry", "Dodge", "Grab", "Buff", "TEI"})
    EXPECT_TRUE(names.count(name)) << "no ability named " << name;
}

// Each attack state's clip opens the one hit volume its abilities arm, so an
// ability must use the cast type that matches its animation.
TEST_F(ContentData, AbilitiesArmTheVolumeTheirAnimationOpens) {
  const std::map<std::string, CastType> castOfState = {{"DefaultMelee", CastType::frontalBox},
                                                       {"UpperCut", CastType::frontalBox_Wide},
                                                       {"LineCast", CastType::frontalLine},
                                                       {"LongCast", CastType::frontalLine_Long},
                                                       {"ConeCast", CastType::frontalCone},
                                                       {"GroundSlam", CastType::groundBox},
                                                       {"JumpSlam", CastType::groundBox_Large},
                                                       {"GroundCast", CastType::timedGroundBox},
                                                       {"TEI", CastType::timedGroundBox},
                                                       {"Ranged1", CastType::ranged},
                                                       {"Ranged2", CastType::ranged},
                                                       {"Ranged3", CastType::ranged},
                                                       {"Block_Hold", CastType::block},
                                                       {"Parry", CastType::parry},
                                                       {"Dodge", CastType::frontalBox_Small},
                                                       {"Buff", CastType::frontalBox_Small},
                                                       {"Grab", CastType::grab},
                                                       {"ParryReact", CastType::frontalBox},
                                                       {"SpearThrust", CastType::frontalBox_Spear},
                                                       {"MediumLineCast", CastType::frontalLine_Medium},
                                                       // the enemies' slower blows, telegraphed in their wind-up
                                                       {"Slash", CastType::frontalBox},
                                                       {"Punch", CastType::frontalBox},
                                                       {"Kick", CastType::frontalBox_Small},
                                                       {"RisingCut", CastType::frontalBox_Wide}};
  // The chains start at these states; every other name is played as it stands.
  const std::map<std::string, std::string> firstStateOf = {{"DefaultMelee", "Melee_1"}, {"UpperCut", "UpperCut"}};
  const auto* controller = db_->Get<engine::AnimatorController>("animation/fighter");

  for (auto& [id, a] : All<AbilityFunctional>("abilities")) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(a->name.empty());
    auto it = castOfState.find(a->animStateName);
    ASSERT_NE(it, castOfState.end()) << "unknown animation state " << a->animStateName;
    EXPECT_EQ(int(a->castType), int(it->second)) << a->animStateName << " opens another volume";
    if (controller) {
      auto first = firstStateOf.find(a->animStateName);
      const std::string state = first != firstStateOf.end() ? first->second : a->animStateName;
      EXPECT_GE(controller->FindStateIndex(0, state), 0) << "the fighter controller has no state " << state;
    }
    EXPECT_GE(a->cooldownTime, 0.f);
    EXPECT_GE(a->activeTime, 0.f);
    EXPECT_GT(a->attackRange, 0.f);
    // A projectile with no hit budget would go back to the pool before it hurts anyone.
    if (a->castType == CastType::ranged) {
      EXPECT_GE(a->hits, 1);
    }
    // Without immunity on the ability the timed ground box never opens.
    if (a->castType == CastType::timedGroundBox) {
      EXPECT_TRUE(a->givesIlvunerability);
      EXPECT_GT(a->ilvunerabilityTime, 0.f);
    }
    // Only the defensive and utility moves, and the tutorial partners' padded swing, may be harmless;
    // a parry may leave the hurting to the counter it swaps in.
    const std::set<std::string> harmless = {"Block_Hold", "Grab", "Dodge", "Buff"};
    const bool utility = harmless.count(a->animStateName) > 0 || a->name == "TrainingSlash";
    if (a->castType == CastType::parry && !a->IsDamaging()) {
      auto* counter = db_->Get<AbilityFunctional>("abilities/parry_counter");
      ASSERT_NE(counter, nullptr);
      EXPECT_TRUE(counter->IsDamaging());
    } else {
      EXPECT_EQ(a->IsDamaging(), !utility);
    }
    // Immunity from an ordinary hit would be granted on every landed blow; keep it short.
    if (a->givesIlvunerability) {
      EXPECT_LE(a->ilvunerabilityTime, 2.f);
    }
  }
}

TEST_F(ContentData, AbilitiesTheAnimationsSwapInExist) {
  for (const char* id : {"abilities/throw", "abilities/kick_1", "abilities/kick_launch", "abilities/cheeky_aerial",
                         "abilities/parry_counter"})
    EXPECT_NE(db_->Get<AbilityFunctional>(id), nullptr) << id;
  // The throw out of a grab has to send its victim flying.
  EXPECT_TRUE(db_->Get<AbilityFunctional>("abilities/throw")->AirThrows);
}

TEST_F(ContentData, LoadoutsFillEverySlot) {
  auto loadouts = All<EntityAbilityList>("fighters");
  ASSERT_GE(loadouts.size(), 8u);
  for (auto& [id, list] : loadouts) {
    SCOPED_TRACE(id);
    if (id == "fighters/player_inventory") continue;  // an inventory has no slots of its own
    EXPECT_GE(list->abilitySlots, 1);
    ASSERT_GE(list->AbilityList.size(), size_t(list->abilitySlots));
    EXPECT_GE(list->augmentList.size(), size_t(list->abilitySlots));
    for (int s = 0; s < list->abilitySlots; ++s) {
      EXPECT_NE(list->AbilityList[s], nullptr) << "slot " << s;
    }
    for (PassiveSO* p : list->passiveList) {
      EXPECT_NE(p, nullptr);
    }
  }
  // The player starts with the light chain, the heavy chain, a line cast, block and dodge.
  auto* player = db_->Get<EntityAbilityList>("fighters/player_loadout");
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->abilitySlots, 5);
  const char* start[] = {"DefaultMelee", "UpperCut", "LineCast", "Block", "Dodge"};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(player->AbilityList[s]->name, start[s]);
  }
  EXPECT_TRUE(player->AbilityList[0]->isDefault);
  EXPECT_NE(db_->Get<EntityDataSO>("fighters/player"), nullptr);

  // The inventory starts with what the player may move between slots 1 and up, each in its slot.
  auto* inventory = db_->Get<EntityAbilityList>("fighters/player_inventory");
  ASSERT_NE(inventory, nullptr);
  ASSERT_EQ(inventory->equipedAbilitySlot.size(), inventory->AbilityList.size());
  ASSERT_EQ(inventory->equipedAbilities.size(), inventory->AbilityList.size());
  for (size_t i = 0; i < inventory->AbilityList.size(); ++i) {
    EXPECT_TRUE(inventory->equipedAbilities[i]);
    const int s = inventory->equipedAbilitySlot[i];
    ASSERT_GT(s, 0);
    ASSERT_LT(s, player->abilitySlots);
    EXPECT_EQ(inventory->AbilityList[i], player->AbilityList[s]);
  }
}

struct EnemyKind {
  const char* kind;
  bool combos, isRanged, blocks, grabs, parries, dodges;
};

TEST_F(ContentData, EveryEnemyKindHasWhatItsDecisionLoopReachesFor) {
  const EnemyKind kinds[] = {
      // kind          combos  ranged blocks grabs  parries dodges
      {"grunt", false, false, false, false, false, false}, {"brute", true, false, false, false, false, false},
      {"guard", false, false, true, true, false, false},   {"duelist", false, false, true, true, true, true},
      {"caster", false, true, false, false, false, false}, {"skirmisher", false, true, false, false, false, false},
      {"warlord", true, false, true, true, false, false},
  };
  for (const EnemyKind& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::string kind = k.kind;
    auto* data = db_->Get<EntityDataSO>("fighters/" + kind);
    auto* list = db_->Get<EntityAbilityList>("fighters/" + kind + "_loadout");
    auto* ecb = db_->Get<EntityCombatBehaviours>("behaviours/" + kind);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(ecb, nullptr);
    EXPECT_GT(data->maxEntityHealth, 0);
    EXPECT_EQ(ecb->combos, k.combos);
    EXPECT_EQ(ecb->isRanged, k.isRanged);
    EXPECT_EQ(ecb->blocks, k.blocks);
    EXPECT_EQ(ecb->grabs, k.grabs);
    EXPECT_EQ(ecb->parries, k.parries);
    EXPECT_EQ(ecb->dodges, k.dodges);
    EXPECT_GT(ecb->attackTime, 0.f);
    ASSERT_FALSE(list->AbilityList.empty());
    AbilityFunctional* main = list->AbilityList[0];
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsDamaging()) << "slot 0 is the enemy's main attack";

    // The loop looks these up by name; without them the flag does nothing.
    if (ecb->blocks) {
      ASSERT_NE(Named(*list, "Block"), nullptr);
      EXPECT_GT(ecb->blockTime, 0.f) << "a shield held for no time drops at once";
    }
    if (ecb->parries) {
      EXPECT_NE(Named(*list, "Parry"), nullptr);
    }
    if (ecb->dodges) {
      EXPECT_NE(Named(*list, "Dodge"), nullptr);
    }
    // Blocking, parrying and dodging are close-range reactions, which run only for grabbers.
    if (ecb->blocks || ecb->parries || ecb->dodges) {
      EXPECT_TRUE(ecb->grabs);
    }
    if (ecb->grabs && Named(*list, "Grab")) {
      bool throws = false;
      for (AbilityFunctional* a : list->AbilityList) throws = throws || (a && a->AirThrows);
      EXPECT_TRUE(throws) << "a grab is followed by the last launching ability";
    }
    if (ecb->combos) {
      ASSERT_GE(ecb->comboIndex, 0);
      ASSERT_LT(size_t(ecb->comboIndex), list->AbilityList.size());
      EXPECT_TRUE(list->AbilityList[ecb->comboIndex]->IsDamaging()) << "the finisher must hit";
      EXPECT_GE(ecb->comboAmount, 1);
    }
    if (ecb->isRanged) {
      EXPECT_EQ(main->castType, CastType::ranged);
    }
    // Defensive moves never reach farther than the main attack, so range switching never picks them.
    for (AbilityFunctional* a : list->AbilityList)
      if (a && !a->IsDamaging()) {
        EXPECT_LE(a->attackRange, main->attackRange) << a->name;
      }
  }
}

// The blow counts of a first fight are played out in FirstFightTest; these are the limits
// every enemy kind keeps.
TEST_F(ContentData, EnemyAttacksLeaveOpenings) {
  for (auto& [id, ecb] : All<EntityCombatBehaviours>("behaviours")) {
    SCOPED_TRACE(id);
    const std::string kind = id.substr(id.find('/') + 1);
    auto* data = db_->Get<EntityDataSO>("fighters/" + kind);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->maxEntityShield > 0 || data->maxEntityHealth > 2) << "dies to one heavy blow";
    // Every enemy attack leaves an opening: one use keeps its slot busy for a while.
    auto* list = db_->Get<EntityAbilityList>("fighters/" + kind + "_loadout");
    ASSERT_NE(list, nullptr);
    for (AbilityFunctional* a : list->AbilityList)
      if (a && a->IsDamaging()) {
        EXPECT_GE(a->activeTime + a->cooldownTime, 1.f) << a->name;
        // The repeat the loop buffers for the end of the pause finds the slot still busy.
        EXPECT_GT(a->activeTime + a->cooldownTime, a->AIComboTime) << a->name;
        EXPECT_LE(a->shieldDmg, 3) << a->name << " would take a third of the player at once";
      }
  }
}

// Everything one touch takes off a fighter, the corrosion that follows included.
int PointsOfOneTouch(const AbilitySO& a) {
  return (a.IsDamaging() ? a.shieldDmg : 0) + (a.DoesExtraHealthDamage ? a.extraHealthDmg : 0) +
         (a.DoesExtraShieldDamage ? a.extraShieldDmg : 0) + (a.DoesHealthCorrosion ? a.healthCorrosionDamage : 0) +
         (a.DoesShieldCorrosion ? a.shieldCorrosionDamage : 0);
}

// A trap touch, a blast or a parry with its counter costs no more than the heaviest blow: the
// player can walk into one unseen and still play on.
TEST_F(ContentData, NoHazardOrParryTakesMoreThanAHeavyBlow) {
  auto hazards = All<AbilityFunctional>("hazards");
  ASSERT_FALSE(hazards.empty());
  for (auto& [id, hazard] : hazards) EXPECT_LE(PointsOfOneTouch(*hazard), 3) << id;

  auto* duelist = db_->Get<EntityAbilityList>("fighters/duelist_loadout");
  auto* counter = db_->Get<AbilityFunctional>("abilities/parry_counter");
  ASSERT_NE(duelist, nullptr);
  ASSERT_NE(counter, nullptr);
  AbilityFunctional* parry = Named(*duelist, "Parry");
  ASSERT_NE(parry, nullptr);
  EXPECT_LE(PointsOfOneTouch(*parry) + PointsOfOneTouch(*counter), 3);
}

TEST_F(ContentData, FourAugmentsAndSomePassives) {
  std::set<int> types;
  for (auto& [id, aug] : All<AugmentSO>("augments")) {
    types.insert(int(aug->augmentType));
    EXPECT_FALSE(aug->Description.empty()) << id;
  }
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3}));
  auto passives = All<PassiveSO>("passives");
  EXPECT_GE(passives.size(), 3u);
  for (auto& [id, p] : passives) {
    EXPECT_GT(p->extraHp + p->extraShield + p->extraSpeed, 0) << id;
    EXPECT_FALSE(p->Description.empty()) << id;
  }
}

TEST_F(ContentData, SixCharactersEachWithAWeaponAndColours) {
  for (const char* name : {"brawler", "blade", "mystic", "lancer", "reaver", "warden"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string("characters/") + name;
    EXPECT_NE(db_->Find(base + "_body"), nullptr);
    EXPECT_NE(db_->Find(base + "_trim"), nullptr);
    engine::Prefab* weapon = db_->FindPrefab(base + "_weapon");
    ASSERT_NE(weapon, nullptr);
    engine::GameObject* go = engine::Instantiate(*weapon);
    ASSERT_NE(go, nullptr);
    auto renderers = go->GetComponentsInChildren<engine::MeshRenderer>(true);
    EXPECT_FALSE(renderers.empty());
    for (auto* r : renderers) {
      EXPECT_NE(r->sharedMaterial(), nullptr) << r->gameObject()->name;
    }
    engine::DestroyImmediate(go);
  }
}

}  // namespace
