// A breakable prop made of loose pieces. A projectile, an airborne fighter or an
// attack makes it fly apart; its blast can hurt the fighters around it and sets
// off other explosive props nearby a moment later. Enabling it again (as the
// pool does) puts it back together.
#pragma once

#include <vector>

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class AbilityFunctional;

class ExplosiveInteractable : public engine::Component, public Interactable {
 public:
  static void Bind();

  bool shattered = false;
  /// Captured local pose of each piece, index-aligned with `childrenRBS`; rotations as Euler degrees.
  std::vector<engine::Vector3> initalChildrenpositions;
  std::vector<engine::Vector3> initalChildrenrotations;
  std::vector<engine::Ptr<engine::Rigidbody>> childrenRBS;

 private:
  float explosionForce = 5.f;
  float radius = 3.f;
  bool explosiveDamaging = false;
  int entityLayermask = 1;
  AbilityFunctional* boomAbility = nullptr;
  engine::Ptr<engine::Collider> myNormalCol;
  engine::Ptr<engine::GameObject> explosiv;

 public:
  engine::Ptr<engine::Transform> myHitter;

 private:
  engine::Ptr<engine::Transform> hiddenHitter;

 public:
  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// Explodes now, scattering the pieces away from `hitter`; a shattered prop ignores it.
  void DoShatterWithExplosion(engine::Transform* hitter) override;
  /// Explodes after `invokeTime` seconds of scaled time.
  void InvokeShatter(float invokeTime, engine::Transform* hitter);
  void HiddenShatter();
  /// The blast on one collider: the hazard hit on a fighter, a delayed explosion of a prop.
  void ApplyBlastHit(engine::Collider* other);
  /// Captures every body of the prop's hierarchy as a piece, with its current local pose.
  void FillChildren();
};

}  // namespace game
