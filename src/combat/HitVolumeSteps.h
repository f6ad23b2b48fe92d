// Steps the defensive and grab volumes share with the base hit rule.
#pragma once

#include "platform/core/Math.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class CastCollider;
class EntityStats;

namespace hitsteps {

inline engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0.f, v.z}; }

/// The contact's scene object, or null once the volume's own checks, a shattered
/// prop or the enemies' friendly-fire rule end the contact.
engine::GameObject* AcceptContact(CastCollider& volume, engine::Collider* other);
/// The struck fighter's stats: on the contact's object, else on its parents.
EntityStats* StruckStats(engine::GameObject* target);
/// Position of the volume's caster (the volume itself without one).
engine::Vector3 CasterPosition(const CastCollider& volume);

}  // namespace hitsteps
}  // namespace game
