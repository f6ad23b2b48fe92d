// Hit feedback on every fighter: the rim flashes in the hit colour and fades,
// a hit effect bursts at the chest, blood decals land on the floor, and the
// ability and augment decorations of the fighter's loadout are shown.
#pragma once

#include <vector>

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "services/ObjectPooler.h"

namespace game {

class EntityAbilityList;
class GameObjectSO;

class EntityEffects : public engine::Component, public FighterHitVisuals {
 public:
  static void Bind();

  static constexpr int kAugmentVisuals = 4;
  static constexpr int kAbilityVisuals = 13;
  static const char* const kAugmentVisualNames[kAugmentVisuals];
  static const char* const kAbilityVisualNames[kAbilityVisuals];
  static const char* const kAbilityNames[kAbilityVisuals];

  engine::Ptr<ObjectPooler> op;
  std::vector<GameObjectSO*> bloodDecalIDs;
  engine::Ptr<engine::Transform> bloodDecalPos;
  GameObjectSO* onHitEffHealthID = nullptr;
  engine::Ptr<engine::Transform> onHitEffPos;
  GameObjectSO* onHitEffShieldID = nullptr;
  /// The hit volume that last hit this fighter.
  engine::Ptr<engine::Transform> hitter;
  std::vector<engine::Material*> myMats;
  engine::Color targetColor;
  engine::Color healthHitCol{1.f, 0.25f, 0.2f, 1.f};
  engine::Color shieldHitCol{0.3f, 0.9f, 1.f, 1.f};
  bool lerpCol = false;
  float lerpSpeed = 0.f;
  /// Flash progress per second of scaled time; the rim is dark again at 9 / multiplier seconds.
  float lerpSpeedMultiplier = 1.f;
  EntityAbilityList* entityAbilityList = nullptr;
  std::vector<engine::Ptr<engine::GameObject>> visualAugments;
  std::vector<engine::Ptr<engine::GameObject>> visualAbilities;
  engine::Ptr<engine::Transform> parenttoSearch;

  void Start() override;
  void Update() override;

  void SpawnDecal() override;
  void DoOnHitHealthVisual() override;
  void DoOnHitShieldVisual() override;
  void SetHitter(engine::Transform* by) override { hitter = by; }
  void GetAbilityVisuals();
  void ManageVisuals();

 private:
  void Flash(const engine::Color& colour, GameObjectSO* effect, bool faceBack);
  engine::Vector3 HitPosition() const;
};

}  // namespace game
