// The room side of a fight: locks the barriers when the player first walks in,
// hands the player to the spawner's enemies, and reopens on the spawner's win.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace game {

class Spawner;

class CombatRoom : public engine::Component {
 public:
  std::vector<engine::Ptr<engine::Collider>> roomLockers;
  bool triggered = false;
  engine::Ptr<Spawner> mySpawner;
  engine::Ptr<engine::Transform> playerTransform;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void LockRoom();
  void UnlockRoom();

  static void Bind();
};

}  // namespace game
