/*
 * A prop that bursts into pieces, shows and sounds its explosion, and may hurt what stands near
 * it. A contact shatters it at once, while another prop's blast does so after a short delay
 * through InvokeShatter and HiddenShatter; both end in DoShatterWithExplosion, which acts once
 * until the next OnEnable. OnEnable puts the pieces back and clears the flag, so the same object
 * can be used again. The piece list and the two pose lists are parallel: one index means one piece
 * in all three.
 */
#include "arena/ExplosiveInteractable.h"

#include <algorithm>

#include "arena/HazardHit.h"
#include "arena/SceneSound.h"
#include "arena/TrapChecks.h"
#include "core/AbilityData.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityStats.h"
#include "core/PhysicsBridge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"

namespace game {
namespace {
// One blast at a time runs on the main thread; sharing the buffer keeps a warm pool allocation-free.
std::vector<engine::Collider*>& BlastBuffer() {
  static std::vector<engine::Collider*> buffer;
  return buffer;
}
}  // namespace

void ExplosiveInteractable::Bind() {
  using EI = ExplosiveInteractable;
  engine::RegisterType<EI, engine::Component>("ExplosiveInteractable")
      .Field("shattered", &EI::shattered)
      .Field("initalChildrenpositions", &EI::initalChildrenpositions)
      .Field("initalChildrenrotations", &EI::initalChildrenrotations)  // Euler degrees
      .Field("childrenRBS", &EI::childrenRBS)
      .Field("explosionForce", &EI::explosionForce)  // impulse scale of the scatter, > 0
      .Field("radius", &EI::radius)                  // m, reach of the blast
      .Field("explosiveDamaging", &EI::explosiveDamaging)
      .Field("entityLayermask", &EI::entityLayermask)  // layers the blast searches
      .Field("boomAbility", &EI::boomAbility)
      .Field("myNormalCol", &EI::myNormalCol)
      .Field("explosiv", &EI::explosiv)
      .Field("myHitter", &EI::myHitter)
      .Field("hiddenHitter", &EI::hiddenHitter)
      .Method<engine::Transform>("DoShatterWithExplosion", &EI::DoShatterWithExplosion)
      .Method("HiddenShatter", &EI::HiddenShatter)
      .Method("FillChildren", &EI::FillChildren);
}

// These checks just log; a prop set up this way still works in the reduced form each message
// describes.
void ExplosiveInteractable::Awake() {
  if (childrenRBS.empty())
    engine::Log("ExplosiveInteractable '" + ObjectPath(*gameObject()) +
                "' has no pieces (childrenRBS); it only shows its effect");
  if (childrenRBS.size() != initalChildrenpositions.size() || childrenRBS.size() != initalChildrenrotations.size())
    engine::Log("ExplosiveInteractable '" + ObjectPath(*gameObject()) +
                "' has piece poses that do not match its pieces; unmatched pieces keep their place");
  if (explosiveDamaging && !boomAbility)
    engine::Log("ExplosiveInteractable '" + ObjectPath(*gameObject()) +
                "' is damaging but has no boomAbility; its blast only sets off props");
}

// Restores the unbroken state each time the object is switched on, whether or not it had shattered
// before.
void ExplosiveInteractable::OnEnable() {
  if (explosiv) explosiv->SetActive(false);
  if (!myNormalCol) myNormalCol = GetComponent<engine::Collider>();
  if (myNormalCol) myNormalCol->SetEnabled(true);
  shattered = false;
  // A piece is restored only if it has both a position and a rotation: with 5 pieces, 4 positions
  // and 3 rotations, pieces 0 to 2 are moved back.
  const size_t poses = std::min(initalChildrenpositions.size(), initalChildrenrotations.size());
  for (size_t i = 0; i < childrenRBS.size(); ++i) {
    engine::Rigidbody* rb = childrenRBS[i].get();
    if (!rb) continue;
    // The piece is taken out of the simulation before it is moved, so leftover motion from the
    // last burst does not carry it off again.
    rb->SetKinematic(true);
    if (i < poses)
      rb->transform()->SetLocalPositionAndRotation(initalChildrenpositions[i],
                                                   engine::math::Euler(initalChildrenrotations[i]));
  }
}

// Rebuilds the three lists from the bodies below this object, using their current local poses as
// the rest poses. Call it while the prop is whole, or the scattered poses become the ones OnEnable
// restores.
void ExplosiveInteractable::FillChildren() {
  initalChildrenpositions.clear();
  initalChildrenrotations.clear();
  childrenRBS.clear();
  for (engine::Rigidbody* rb : GetComponentsInChildren<engine::Rigidbody>()) {
    // A body already in the list is not added again, so each piece keeps a single rest pose.
    const bool known = std::any_of(childrenRBS.begin(), childrenRBS.end(),
                                   [rb](const engine::Ptr<engine::Rigidbody>& p) { return p.get() == rb; });
    if (!known) {
      childrenRBS.emplace_back(rb);
      initalChildrenpositions.push_back(rb->transform()->localPosition());
      initalChildrenrotations.push_back(rb->transform()->localEulerAngles());
    }
    rb->SetKinematic(true);
  }
}

void ExplosiveInteractable::DoShatterWithExplosion(engine::Transform* hitter) {
  if (shattered) return;
  myHitter = hitter;
  // Set before the blast goes out. When two props stand in each other's reach, the second one's
  // blast comes back to the first, and this flag ends the chain there.
  shattered = true;
  // The whole prop's collider goes off as the pieces come loose, so it no longer blocks the space
  // they fly through.
  if (myNormalCol) myNormalCol->SetEnabled(false);
  const engine::Vector3 here = transform()->position();
  engine::Vector3 d{0.f};
  if (hitter) {
    d = hitter->position() - here;
    // Height is dropped before normalizing, so the push away from the hitter is level however high
    // the hitter stands.
    d.y = 0.f;
    d = engine::math::Normalized(d);
  }
  for (auto& piece : childrenRBS) {
    engine::Rigidbody* rb = piece.get();
    if (!rb) continue;
    rb->SetKinematic(false);
    const float r1 = engine::Random::Range(-2.f, 2.f);
    const float r2 = engine::Random::Range(-2.f, 2.f);
    const float r3 = engine::Random::Range(-2.f, 2.f);
    // The minus sign turns the direction to the hitter into a push away from it, on average. With
    // a force of 5 and a hitter due east, d.x is 1 and the x impulse lies between -15 and 5;
    // without a hitter it lies between -10 and 10.
    rb->AddForce({(r1 + d.x) * -explosionForce, (r2 + d.y) * -explosionForce, (r3 + d.z) * -explosionForce},
                 engine::ForceMode::Impulse);
    rb->AddExplosionForce(explosionForce, rb->transform()->position(), 1.f, 0.f, engine::ForceMode::Force);
  }
  PlaySceneSound("PlayExplosions", here);
  // The explosion's particles sit on the effect object and start as it shows.
  if (explosiv) explosiv->SetActive(true);
  // Sound, effect and scattering happen for every prop; only damaging ones go on to search for
  // targets.
  if (!explosiveDamaging) return;
  std::vector<engine::Collider*>& caught = BlastBuffer();
  engine::Physics::OverlapSphereNonAlloc(here, radius, caught, entityLayermask);
  // A blast can set off a fighter's death or a prop's reset; walk a snapshot by index.
  for (size_t i = 0; i < caught.size(); ++i) ApplyBlastHit(caught[i]);
}

void ExplosiveInteractable::InvokeShatter(float invokeTime, engine::Transform* hitter) {
  // The delayed call takes no argument, so the hitter waits in a field. If a second blast arrives
  // during the delay, its hitter replaces the first.
  hiddenHitter = hitter;
  // The string is the name registered in Bind, so the two must be changed together.
  Invoke("HiddenShatter", invokeTime);
}

void ExplosiveInteractable::HiddenShatter() { DoShatterWithExplosion(hiddenHitter.get()); }

// Handles one collider caught by the blast: a fighter takes the hazard hit, and another prop is
// set to explode later.
void ExplosiveInteractable::ApplyBlastHit(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (!go) return;
  if (auto* es = go->GetComponent<EntityStats>()) {
    // A hit that ApplyHazardHit reports as false ends the handling of this object. Without a
    // boomAbility no hit is tried and the prop check below still runs.
    if (boomAbility && !ApplyHazardHit(*gameObject(), *boomAbility, *es)) return;
  }
  // The delay of 0.3 to 0.5 keeps a neighbour from exploding inside the loop over the shared
  // buffer, and makes a row of props go off one after another. This prop leaves itself out.
  if (auto* prop = go->GetComponent<ExplosiveInteractable>(); prop && prop != this)
    prop->InvokeShatter(engine::Random::Range(0.3f, 0.5f), transform());
}

// Walking into the prop does not set it off: a fighter must be in the air or being launched, or
// the object must carry the "Ranged" tag.
void ExplosiveInteractable::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (!go) return;
  if (auto* es = go->GetComponent<EntityStats>()) {
    EntityAirThrowability* air = es->entityAirThrowability.get();
    if (air && (air->inAir || air->launch)) DoShatterWithExplosion(other->transform());
  }
  // An object that meets both conditions calls this twice, and the shattered flag makes the second
  // call do nothing.
  if (go->CompareTag("Ranged")) DoShatterWithExplosion(other->transform());
}

}  // namespace game
