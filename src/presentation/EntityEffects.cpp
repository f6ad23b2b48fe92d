// Sections: registration | start | flash | decals | loadout visuals
#include "presentation/EntityEffects.h"

#include "core/AbilityData.h"
#include "core/EntityAttackManager.h"
#include "core/VariableAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"
#include "platform/render/Renderer.h"
#include "presentation/DetachableHandler.h"
#include "services/ObjectPooler.h"
#include "services/SettingsManager.h"

namespace game {

// The order here is the order of visualAugments, and AugmentVisualIndex returns positions in it.
const char* const EntityEffects::kAugmentVisualNames[kAugmentVisuals] = {"MagneticVisual", "ElectricityVisual",
                                                                         "RadioactiveVisual", "PressureVisual"};
const char* const EntityEffects::kAbilityVisualNames[kAbilityVisuals] = {
    "DodgeVisual",      "UpperCutVisual",  "LCVisual",          "GCVisual",   "CCVisual",
    "RangedVisual_I",   "RangedVisual_II", "RangedVisual_III",  "BuffVisual", "ImmunityVisual",
    "GroundSlamVisual", "JumpSlamVisual",  "LongLineCastVisual"};
// Runs parallel to kAbilityVisualNames: an ability named "TEI" at index 9 shows ImmunityVisual,
// and "LineCast" at index 2 shows LCVisual. An entry added to one table needs its partner at the
// same index in the other.
const char* const EntityEffects::kAbilityNames[kAbilityVisuals] = {
    "Dodge",   "UpperCut", "LineCast", "GroundCast", "ConeCast", "Ranged1", "Ranged2",
    "Ranged3", "Buff",     "TEI",      "GroundSlam", "JumpSlam", "LongCast"};

namespace {
constexpr float kHitEffectLifetime = 0.888f;
constexpr float kDecalLifetime = 10.f;
const std::string kRimColor = "_RimColor";
const std::string kRimPower = "_RimPower";

// The augment types in their enum order (Magnetic, Radioactive, Electric,
// Pressure) against the visual table's order.
int AugmentVisualIndex(AugmentSO::AugmentType t) {
  // Casting the enum to an index would swap Electric and Radioactive, hence the explicit mapping.
  switch (t) {
    case AugmentSO::AugmentType::Magnetic:
      return 0;
    case AugmentSO::AugmentType::Electric:
      return 1;
    case AugmentSO::AugmentType::Radioactive:
      return 2;
    case AugmentSO::AugmentType::Pressure:
      return 3;
  }
  // Reached only by a value outside the four types; ManageVisuals skips a negative index.
  return -1;
}
}  // namespace

// --- registration --------------------------------------------------------------

void EntityEffects::Bind() {
  using EE = EntityEffects;
  engine::RegisterType<EE, engine::Component>("EntityEffects")
      .Field("op", &EE::op)
      .Field("bloodDecalIDs", &EE::bloodDecalIDs)
      .Field("bloodDecalPos", &EE::bloodDecalPos)
      .Field("onHitEffHealthID", &EE::onHitEffHealthID)
      .Field("onHitEffPos", &EE::onHitEffPos)
      .Field("onHitEffShieldID", &EE::onHitEffShieldID)
      .Field("hitter", &EE::hitter)
      .Field("targetColor", &EE::targetColor)
      .Field("healthHitCol", &EE::healthHitCol)
      .Field("shieldHitCol", &EE::shieldHitCol)
      .Field("lerpCol", &EE::lerpCol)
      .Field("lerpSpeed", &EE::lerpSpeed)
      .Field("lerpSpeedMultiplier", &EE::lerpSpeedMultiplier)  // progress per second, > 0
      .Field("entityAbilityList", &EE::entityAbilityList)
      .Field("visualAugments", &EE::visualAugments)
      .Field("visualAbilities", &EE::visualAbilities)
      .Field("parenttoSearch", &EE::parenttoSearch)
      .Method("SpawnDecal", &EE::SpawnDecal)
      .Method("DoOnHitHealthVisual", &EE::DoOnHitHealthVisual)
      .Method("DoOnHitShieldVisual", &EE::DoOnHitShieldVisual)
      .Method("GetAbilityVisuals", &EE::GetAbilityVisuals)
      .Method("ManageVisuals", &EE::ManageVisuals);
}

// --- start ---------------------------------------------------------------------

void EntityEffects::Start() {
  // The materials are cached once so that the flash need not search the hierarchy each frame. Only
  // skinned renderers are collected, so other meshes do not flash.
  myMats.clear();
  for (auto* smr : GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) myMats.push_back(smr->material());
  op = ObjectPooler::Instance.get();
  onHitEffPos = DetachableHandler::RecursiveFindChild(transform(), "OnHitPos");
  // A list assigned beforehand wins; the attack manager's is only the fallback.
  if (!entityAbilityList)
    if (auto* am = GetComponent<EntityAttackManager>()) entityAbilityList = am->entityAbilityList;
  // This call fills the slots and hides every visual it finds, and ManageVisuals then shows those
  // in the loadout. In the other order nothing would stay visible.
  GetAbilityVisuals();
  ManageVisuals();
}

// --- flash -----------------------------------------------------------------------

void EntityEffects::Update() {
  if (!lerpCol) return;
  // Despite its name, lerpSpeed is the progress of the flash. With a multiplier of 18 the rim
  // power climbs from 1 to 10 in half a second, when the rim turns black, and the flash ends once
  // progress passes 20, after about 1.1 seconds.
  lerpSpeed += engine::Time::deltaTime * lerpSpeedMultiplier;
  for (engine::Material* m : myMats) {
    if (!m || !m->HasFloat(kRimPower)) continue;
    m->SetFloat(kRimPower, lerpSpeed + 1.f);
    if (m->GetFloat(kRimPower) >= 10.f) m->SetColor(kRimColor, engine::Color::black());
  }
  // The end lies well beyond the point of blackening, and the loop above runs first, so even one
  // very long frame blackens the rim before updates stop.
  if (lerpSpeed > 20.f) {
    lerpCol = false;
    lerpSpeed = 0.f;
  }
}

engine::Vector3 EntityEffects::HitPosition() const {
  return onHitEffPos ? onHitEffPos->position() : transform()->position();
}

void EntityEffects::Flash(const engine::Color& colour, GameObjectSO* effect, bool faceBack) {
  if (!op) op = ObjectPooler::Instance.get();
  targetColor = colour;
  // A hit during a flash starts it over at full strength in the new colour instead of adding to
  // the old one.
  lerpSpeed = 0.f;
  lerpCol = true;
  for (engine::Material* m : myMats) {
    if (!m || !m->HasFloat(kRimPower)) continue;
    m->SetColor(kRimColor, targetColor);
    m->SetFloat(kRimPower, 1.f);
  }
  // By now the rim is already flashing, so a missing pooler or effect costs only the burst.
  if (!op || !effect || !effect->Prefab) return;
  engine::Quaternion rotation(1, 0, 0, 0);
  // Shield bursts are turned against the forward direction of OnHitPos; health bursts keep the
  // fixed rotation, as does a fighter without that point.
  if (faceBack && onHitEffPos) rotation = engine::math::LookRotation(-onHitEffPos->forward());
  engine::GameObject* go = op->SpawnFromPool(effect->Prefab, HitPosition(), rotation);
  // The return is scheduled at once, so nothing here has to keep track of the burst.
  if (go) op->ReturnToPoolWithTime(go, effect->Prefab, kHitEffectLifetime);
}

void EntityEffects::DoOnHitHealthVisual() { Flash(healthHitCol, onHitEffHealthID, false); }

void EntityEffects::DoOnHitShieldVisual() { Flash(shieldHitCol, onHitEffShieldID, true); }

// --- decals ----------------------------------------------------------------------

void EntityEffects::SpawnDecal() {
  SettingsManager* settings = SettingsManager::Instance;
  // Without a settings manager or its gore option no decal is placed, the same as when the option
  // is off.
  if (!settings || !settings->hasGore || !settings->hasGore->Boolean) return;
  if (bloodDecalIDs.empty()) return;
  // The upper bound is exclusive, so three decals give an index from 0 to 2; the empty check above
  // guarantees at least one to choose from.
  GameObjectSO* decal = bloodDecalIDs[size_t(engine::Random::Range(0, int(bloodDecalIDs.size())))];
  if (!op) op = ObjectPooler::Instance.get();
  if (!op || !decal || !decal->Prefab) return;
  const engine::Vector3 at = bloodDecalPos ? bloodDecalPos->position() : transform()->position();
  // Decals keep the orientation authored on the template: flat on the floor.
  engine::GameObject* go = op->SpawnFromPool(decal->Prefab, at, decal->Prefab->root()->transform()->rotation());
  if (go) op->ReturnToPoolWithTime(go, decal->Prefab, kDecalLifetime);
}

// --- loadout visuals -------------------------------------------------------------

void EntityEffects::GetAbilityVisuals() {
  auto* handler = GetComponentInChildren<DetachableHandler>(true);
  parenttoSearch = handler ? handler->transform() : nullptr;
  // Both lists get their full size before the early return, so each slot exists and is null when
  // its visual was not found.
  visualAbilities.assign(kAbilityVisuals, nullptr);
  visualAugments.assign(kAugmentVisuals, nullptr);
  if (!parenttoSearch) return;
  auto find = [this](const char* name) -> engine::GameObject* {
    engine::Transform* t = DetachableHandler::RecursiveFindChild(parenttoSearch.get(), name);
    if (!t) return nullptr;
    // Hiding each visual as it is found also clears what an earlier loadout had switched on.
    t->gameObject()->SetActive(false);
    return t->gameObject();
  };
  for (int i = 0; i < kAbilityVisuals; ++i) visualAbilities[size_t(i)] = find(kAbilityVisualNames[i]);
  for (int i = 0; i < kAugmentVisuals; ++i) visualAugments[size_t(i)] = find(kAugmentVisualNames[i]);
}

// Only switches visuals on. After a loadout change GetAbilityVisuals has to run first, or
// decorations of dropped abilities stay visible.
void EntityEffects::ManageVisuals() {
  if (!entityAbilityList) return;
  for (AugmentSO* aug : entityAbilityList->augmentList) {
    if (!aug) continue;
    int i = AugmentVisualIndex(aug->augmentType);
    if (i >= 0 && size_t(i) < visualAugments.size() && visualAugments[size_t(i)])
      visualAugments[size_t(i)]->SetActive(true);
  }
  for (AbilityFunctional* ability : entityAbilityList->AbilityList) {
    // Names must match the table exactly; an ability that is not in it simply has no decoration,
    // and a repeated one activates the same object again.
    if (!ability || ability->name.empty()) continue;
    for (int i = 0; i < kAbilityVisuals; ++i)
      if (ability->name == kAbilityNames[i] && size_t(i) < visualAbilities.size() && visualAbilities[size_t(i)])
        visualAbilities[size_t(i)]->SetActive(true);
  }
}

}  // namespace game
