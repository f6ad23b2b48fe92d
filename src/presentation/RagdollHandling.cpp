#include "presentation/RagdollHandling.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"
#include "presentation/DetachableHandler.h"

namespace game {

void RagdollHandling::Bind() {
  using RH = RagdollHandling;
  engine::RegisterType<RH, engine::Component>("RagdollHandling")
      .Field("RagdollColliders", &RH::RagdollColliders)
      .Field("anim", &RH::anim)
      .Field("detachHandler", &RH::detachHandler)
      .Field("mainCol", &RH::mainCol)
      .Field("dadTrans", &RH::dadTrans)
      .Field("settleTime", &RH::settleTime)  // scaled seconds, > 0
      .Method("TurnOnRagdoll", &RH::TurnOnRagdoll);
}

void RagdollHandling::Start() {
  if (!anim) anim = GetComponentInParent<engine::Animator>();
  if (!detachHandler) detachHandler = GetComponentInParent<DetachableHandler>();
  RagdollColliders.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(false)) {
    if (c->gameObject() == gameObject() || c->CompareTag("NoTouch")) continue;
    RagdollColliders.emplace_back(c);
    // Switched on when the fighter dies, often with others at once: its record waits meanwhile.
    engine::Physics::KeepRecord(c);
    if (engine::Rigidbody* rb = c->attachedRigidbody()) rb->SetKinematic(true);
    c->SetEnabled(false);
  }
  if (dadTrans) {
    dadParent_ = dadTrans->parent();
    // The skeleton's rest pose, so a fighter back from the pool stands as built.
    std::vector<engine::Transform*> stack{dadTrans.get()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      restPoses_.push_back({t, t->localPosition(), t->localRotation()});
      for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    }
  }
  started_ = true;
}

void RagdollHandling::OnEnable() {
  if (started_ && ragdoll_) Restore();
}

// Switching a ragdoll on is the costliest moment of a death: the bones' colliders
// and bodies join the world, the pieces fly off, the next step builds them all. One
// blow that kills a crowd would pay that for every fighter in one frame, so the
// switch-ons are spread over the frames that follow.
bool RagdollHandling::TakeSwitchOnTurn() {
  static int frame = -1, taken = 0;
  if (frame != engine::Time::frameCount) frame = engine::Time::frameCount, taken = 0;
  if (taken >= kSwitchOnsPerFrame) return false;
  ++taken;
  return true;
}

void RagdollHandling::Limp(bool push, float force, const engine::Vector3& direction) {
  ragdoll_ = true;
  if (TakeSwitchOnTurn()) {
    pending_.waiting = false;
    SwitchOn(push, force, direction);
    return;
  }
  pending_ = {true, push, force, direction};
}

void RagdollHandling::Update() {
  if (pending_.waiting && TakeSwitchOnTurn()) {
    pending_.waiting = false;
    SwitchOn(pending_.push, pending_.force, pending_.direction);
  }
}

void RagdollHandling::SwitchOn(bool push, float force, const engine::Vector3& direction) {
  if (mainCol) {
    mainCol->SetEnabled(false);
    if (auto* body = mainCol->gameObject()->GetComponent<engine::Rigidbody>()) body->SetDetectCollisions(false);
  }
  for (auto& c : RagdollColliders) {
    if (!c) continue;
    c->SetEnabled(true);
    if (engine::Rigidbody* rb = c->attachedRigidbody()) {
      rb->SetKinematic(false);
      if (push) rb->AddForce(direction * force, engine::ForceMode::Impulse);
    }
  }
  if (push && detachHandler) detachHandler->DetachAll(force, direction);
  if (anim) anim->SetEnabled(false);
  if (dadTrans) dadTrans->SetParent(nullptr, true);
  StartCoroutine(Settle());
}

void RagdollHandling::TurnOnRagdoll() { Limp(false, 0.f, engine::Vector3(0.f)); }

void RagdollHandling::TurnOnRagdollmitForce(float force, engine::Vector3 direction) { Limp(true, force, direction); }

// Bodies that Bullet has put to sleep, or that have had time enough, leave the
// physics world where they lie.
engine::Routine RagdollHandling::Settle() {
  float waited = 0.f;
  constexpr float kPoll = 0.5f;
  co_await engine::WaitForSeconds(1.f);
  waited += 1.f;
  while (waited < settleTime) {
    bool asleep = true;
    for (auto& c : RagdollColliders)
      if (c && c->attachedRigidbody() && !c->attachedRigidbody()->IsSleeping()) asleep = false;
    if (detachHandler)
      for (auto& rb : detachHandler->rigidPartCopies)
        if (rb && rb->isActiveAndEnabled() && !rb->IsSleeping()) asleep = false;
    if (asleep) break;
    co_await engine::WaitForSeconds(kPoll);
    waited += kPoll;
  }
  Freeze();
}

void RagdollHandling::Freeze() {
  frozen_ = true;
  for (auto& c : RagdollColliders) {
    if (!c) continue;
    engine::Rigidbody* rb = c->attachedRigidbody();
    c->SetEnabled(false);
    if (rb) rb->SetEnabled(false);
  }
  if (!detachHandler) return;
  for (auto& rb : detachHandler->rigidPartCopies) {
    if (!rb || !rb->isActiveAndEnabled()) continue;
    // Walked in place: a settling corpse should not build a list per piece mid-fight.
    for (auto& component : rb->gameObject()->components())
      if (auto* c = dynamic_cast<engine::Collider*>(component.get()); c && c->IsAlive()) c->SetEnabled(false);
    rb->SetEnabled(false);
  }
}

void RagdollHandling::Restore() {
  if (dadTrans && dadParent_) dadTrans->SetParent(dadParent_.get(), false);
  for (auto& p : restPoses_) {
    if (!p.t) continue;
    p.t->SetLocalPosition(p.position);
    p.t->SetLocalRotation(p.rotation);
  }
  for (auto& c : RagdollColliders) {
    if (!c) continue;
    // A switched-off body is not its collider's attached one; the bone's own is.
    engine::Rigidbody* rb = c->gameObject()->GetComponent<engine::Rigidbody>();
    if (!rb) rb = c->attachedRigidbody();
    if (rb) {
      rb->SetEnabled(true);
      rb->SetKinematic(true);
    }
    c->SetEnabled(false);
  }
  if (mainCol) {
    mainCol->SetEnabled(true);
    if (auto* body = mainCol->gameObject()->GetComponent<engine::Rigidbody>()) body->SetDetectCollisions(true);
  }
  if (anim) anim->SetEnabled(true);
  ragdoll_ = false;
  frozen_ = false;
  pending_.waiting = false;
}

}  // namespace game
