// A small fighter built in code with everything the combat core looks up: the
// role components of both sides, the 14 hit volumes (slot 0 the block volume),
// an animated model carrying the attack-window component, and a ragdoll.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastCollider.h"
#include "combat/EntityCasting.h"
#include "combat/RangedCastCollider.h"
#include "combat/ShieldCastCollider.h"
#include "core/AbilityData.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerTargetManager.h"
#include "presentation/AnimatorVisualHelper.h"
#include "services/ObjectPooler.h"
#include "support/EngineFixture.h"

namespace combat_test {

/// Registers every engine and game type (fields for data files, named methods for events and delayed calls).
void RegisterFighterTypes();

/// The parts of one fighter copy, found once after it is created.
struct Fighter {
  engine::GameObject* root = nullptr;
  engine::GameObject* model = nullptr;
  game::EntityStats* stats = nullptr;
  game::EntityCasting* casting = nullptr;
  game::EntityActionManager* actions = nullptr;
  game::AnimatorCastColliderHelp* help = nullptr;
  /// The solid body collider other volumes touch.
  engine::Collider* body = nullptr;

  game::CastCollider* Volume(int slot) const;
  game::EntityActionHolder* Slot(int slot) const;
  /// Delivers a contact of `other`'s body with this fighter's hit volume in `slot`.
  void Touch(int slot, const Fighter& other) const;
};

class CombatTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A loadout whose slot s holds abilities[s] (null for an empty slot).
  game::EntityAbilityList* Loadout(std::vector<game::AbilityFunctional*> abilities,
                                   std::vector<game::AugmentSO*> augments = {});
  game::AbilityFunctional* Ability(const std::string& name, game::CastType castType = game::CastType::frontalBox);
  game::AugmentSO* Augment(game::AugmentSO::AugmentType type, bool affectsDefault = false);
  /// A fighter copied from the shared template, placed at `x` on the ground facing +z. Its hit
  /// volumes reach from 1.5 to 2.5 ahead, clear of fighters placed beside it.
  Fighter Spawn(bool isPlayer, float x = 0.f, game::EntityAbilityList* loadout = nullptr, int health = 10,
                int shield = 10);
  /// Calls `fn` whenever `channel` is raised.
  void Listen(game::GameObjectEvent* channel, std::function<void(engine::GameObject*)> fn);
  /// Runs one frame so that the copies' first-active steps have run.
  void Settle() { Frames(1); }

  /// Real physics without gravity, so fighters stay where they are placed.
  std::unique_ptr<engine::PhysicsWorld> world;
  std::unique_ptr<engine::AnimationSystem> animation;
  /// The fighters' controller: locomotion, reactions, grabs, every ability state the tests
  /// cast, and the "Jab" clip whose events open slot 9 at 0.1 s and close it at 0.3 s.
  std::unique_ptr<engine::AnimatorController> controller;
  std::unique_ptr<engine::AnimationClip> jabClip;
  std::unique_ptr<engine::Prefab> fighterTemplate;
  game::EntityDataSO* data = nullptr;
  game::GameObjectEvent* onHit = nullptr;
  std::vector<std::unique_ptr<engine::DataAsset>> assets;
};

}  // namespace combat_test
