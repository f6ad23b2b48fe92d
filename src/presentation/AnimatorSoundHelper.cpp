/*
 * Turns calls from animation clips into sounds played through the shared SoundManager. Start
 * fetches the manager, and the play methods stay silent while there is none. Whooshes are drawn
 * from the lists held here and the roll has its own effect; for the other sounds the manager is
 * given just a position.
 */
#include "presentation/AnimatorSoundHelper.h"

#include "platform/core/Random.h"
#include "platform/reflect/Field.h"
#include "presentation/SoundEffectSO.h"

namespace game {

// The clips find these methods by the strings given here, so a changed string cuts off the clips
// that use the old one.
void AnimatorSoundHelper::Bind() {
  using H = AnimatorSoundHelper;
  engine::RegisterType<H, engine::Component>("AnimatorSoundHelper")
      .Field("sm", &H::sm)
      .Field("footPos", &H::footPos)
      .Field("rollSFX", &H::rollSFX)
      .Field("centralPos", &H::centralPos)
      .Field("swordWooshs", &H::swordWooshs)
      .Field("fistWooshs", &H::fistWooshs)
      .Method("PlayFootStep", &H::PlayFootStep)
      .Method("PlayParryStartUp", &H::PlayParryStartUp)
      .Method("PlayRoll", &H::PlayRoll)
      .Method("PlaySwordWoosh", &H::PlaySwordWoosh)
      .Method("PlayMeleeWoosh", &H::PlayMeleeWoosh)
      .Method("PlayLand", &H::PlayLand)
      .Method("PlayCannonBlasts", &H::PlayCannonBlasts)
      .Method("PlayGSExplosion", &H::PlayGSExplosion)
      .Method("PlayRangedWoosh", &H::PlayRangedWoosh);
}

// Replaces an authored sm as well, with null if no manager exists yet.
void AnimatorSoundHelper::Start() { sm = SoundManager::Instance.get(); }

// An unset position falls back to the helper's own, so a model without a
// marker still sounds where the fighter stands.
engine::Vector3 AnimatorSoundHelper::At(const engine::Ptr<engine::Transform>& t) const {
  return t ? t->position() : transform()->position();
}

void AnimatorSoundHelper::PlayOneOf(const std::vector<SoundEffectSO*>& variants) {
  // An empty list has to stop here, as there would be no valid index to draw.
  if (!sm || variants.empty()) return;
  // Relies on Range leaving out its upper bound: three variants give index 0, 1 or 2.
  sm->PlaySoundEffect(variants[size_t(engine::Random::Range(0, int(variants.size())))], At(centralPos));
}

void AnimatorSoundHelper::PlayFootStep() {
  if (sm) sm->PlayFootSteps(At(footPos));
}
void AnimatorSoundHelper::PlayParryStartUp() {
  // Parries, landings, blasts, explosions and ranged whooshes use the helper's own position, not a
  // marker.
  if (sm) sm->PlayOnStartUpParry(transform()->position());
}
void AnimatorSoundHelper::PlayRoll() {
  if (sm) sm->PlaySoundEffect(rollSFX, At(footPos));
}
void AnimatorSoundHelper::PlaySwordWoosh() { PlayOneOf(swordWooshs); }
void AnimatorSoundHelper::PlayMeleeWoosh() { PlayOneOf(fistWooshs); }
void AnimatorSoundHelper::PlayLand() {
  if (sm) sm->PlayLandings(transform()->position());
}
void AnimatorSoundHelper::PlayCannonBlasts() {
  if (sm) sm->PlayOnCannonBlasts(transform()->position());
}
void AnimatorSoundHelper::PlayGSExplosion() {
  if (sm) sm->PlayGSExplosions(transform()->position());
}
void AnimatorSoundHelper::PlayRangedWoosh() {
  if (sm) sm->PlayRangedSpawn(transform()->position());
}

}  // namespace game
