// The hazard hit: a trap or an exploding prop applies its ability asset to one
// fighter from a fixed point. Unlike a fighter's attack there is no per-hit copy
// and no augment, and players and enemies are hurt alike.
#pragma once

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class AbilitySO;
class EntityStats;

/// The stats on the collider's own scene object (the hazard hit reaches no parent).
EntityStats* HazardTarget(engine::Collider* other);
/// Applies `ability` from `hazard` to `target`. Returns false when the fighter is
/// immune and nothing happened, so a trap's tick is not spent on it.
bool ApplyHazardHit(engine::GameObject& hazard, const AbilitySO& ability, EntityStats& target);

}  // namespace game
