/*
 * Runs a projectile from arming to its return to the pool. AssignAbility activates it and sets the
 * hit budget, DoOnTriggerEnter spends the budget, and DoOnTriggerDone checks what is left before
 * playing the effects. Update recalls a projectile that has strayed too far. Both exits go through
 * ReturnToPool, and OnDisable stops the body so that no speed carries over to the next use.
 */
#include "combat/RangedCastCollider.h"

#include "combat/EntityCasting.h"
#include "core/FighterHooks.h"
#include "core/PhysicsBridge.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"

namespace game {

void RangedCastCollider::AssignAbility(float, EntityCasting* myCaster_, AbilitySO* ability, AugmentSO* augment,
                                       int hits) {
  // The object must be active before the sound coroutine is started on it. The activation time is
  // ignored, so the projectile is live at once.
  gameObject()->SetActive(true);
  myCaster = myCaster_;
  myAbility = ability;
  myHits = hits;
  myAugment = augment;
  StartCoroutine(DelayedSpawnSound());
}

void RangedCastCollider::ReturnToPool() {
  if (!objectPooler) objectPooler = ObjectPooler::Instance;
  if (objectPooler && myPoolID)
    objectPooler->ReturnToPool(gameObject(), myPoolID->Prefab);
  else
    gameObject()->SetActive(false);  // no pool to take it: at least stop it flying
}

void RangedCastCollider::Update() {
  // Range is measured to where the caster is now, height included. Without a caster there is no
  // recall by distance.
  if (!myCaster) return;
  if (engine::math::Distance(transform()->position(), myCaster->transform()->position()) > kMaxRange) ReturnToPool();
}

void RangedCastCollider::OnDisable() {
  physics::StopBody(rb);
  CastCollider::OnDisable();
}

void RangedCastCollider::DoOnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (!go) return;
  // The caster, other projectiles and interactables cost nothing, so a shot is not used up by
  // leaving its owner or crossing another shot.
  if (myCaster && go == myCaster->gameObject()) return;
  if (go->CompareTag("Ranged") || go->CompareTag("Interactable")) return;
  myHits -= 1;
}

void RangedCastCollider::DoOnTriggerDone() {
  // Checked first, so DoFx can tell from the active state whether the projectile has already been
  // recalled.
  CheckHits();
  DoFx();
}

void RangedCastCollider::CheckHits() {
  // Tests for zero or below, because several contacts may be counted before the check: a budget of
  // 1 with two contacts arrives as -1.
  if (myHits > 0) return;
  transform()->SetPosition(engine::Vector3(0));
  if (rb) {
    physics::StopBody(rb);
    // Kinematic and straight back clears any motion the physics world still holds.
    rb->SetKinematic(true);
    rb->SetKinematic(false);
  }
  ReturnToPool();
}

void RangedCastCollider::DoFx() {
  if (fx) fx->Play();
  // A recalled projectile may be inactive by now and could not run the coroutine.
  if (gameObject()->activeInHierarchy()) StartCoroutine(DelayedSpawnSound());
}

engine::Routine RangedCastCollider::DelayedSpawnSound() {
  // The short random delay spreads out the sounds of shots armed together. The position is read
  // after it, so the sound comes from where the projectile has got to.
  co_await engine::WaitForSeconds(engine::Random::Range(0.01f, 0.05f));
  if (auto* sounds = FighterSounds::Current()) sounds->PlayRangedSpawn(transform()->position());
}

void RangedCastCollider::Bind() {
  engine::RegisterType<RangedCastCollider, CastCollider>("RangedCastCollider")
      .Field("myHits", &RangedCastCollider::myHits)
      .Field("myPoolID", &RangedCastCollider::myPoolID)
      .Field("rb", &RangedCastCollider::rb)
      .Field("fx", &RangedCastCollider::fx)
      .Method("CheckHits", &RangedCastCollider::CheckHits)
      .Method("DoFx", &RangedCastCollider::DoFx);
}

}  // namespace game
