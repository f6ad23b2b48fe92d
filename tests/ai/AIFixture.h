// An enemy and the player from the combat fixture, in play, with enemy tuning
// set before the enemy is created and abilities that record their uses.
#pragma once

#include <string>
#include <vector>

#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "combat/CombatFixture.h"
#include "core/EntityAttackManager.h"
#include "core/GameStateManager.h"
#include "platform/core/Transform.h"

namespace ai_test {

/// Writes its name into a shared record instead of casting.
class RecordingAbility : public game::AbilityFunctional {
 public:
  std::vector<std::string>* record = nullptr;
  void Activate(engine::GameObject*, game::AugmentSO*) override {
    if (record) record->push_back(name);
  }
};

class AITest : public combat_test::CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    state = scene->CreateGameObject("GameState")->AddComponent<game::GameStateManager>();
    state->gameState = game::GameStateManager::GameState::Play;
    auto b = engine::CreateAsset<game::EntityCombatBehaviours>("Behaviour");
    behaviour = b.get();
    assets.push_back(std::move(b));
  }
  void TearDown() override {
    game::GameStateManager::Instance = nullptr;
    CombatTest::TearDown();
  }

  game::AbilityFunctional* Recorded(const std::string& name, float attackRange = 1.5f) {
    auto a = engine::CreateAsset<RecordingAbility>();
    a->name = name;
    a->attackRange = attackRange;
    a->AIComboTime = 0.f;
    a->record = &uses;
    auto* raw = a.get();
    assets.push_back(std::move(a));
    return raw;
  }
  /// The player at the origin and an enemy `distance` east of it with `slots` and the tuning in `behaviour`.
  void Duel(float distance, std::vector<game::AbilityFunctional*> slots) {
    player = Spawn(true, 0.f);
    fighterTemplate->root()->GetComponent<game::EntityAttackManager>()->entityCombatBehaviours = behaviour;
    enemy = Spawn(false, distance, Loadout(std::move(slots)));
    brain = enemy.root->GetComponent<game::AIAttackManager>();
    mover = enemy.root->GetComponent<game::AIBasicMovement>();
  }
  size_t Count(const std::string& name) const { return size_t(std::count(uses.begin(), uses.end(), name)); }

  game::GameStateManager* state = nullptr;
  game::EntityCombatBehaviours* behaviour = nullptr;
  std::vector<std::string> uses;
  combat_test::Fighter player, enemy;
  game::AIAttackManager* brain = nullptr;
  game::AIBasicMovement* mover = nullptr;
};

}  // namespace ai_test
