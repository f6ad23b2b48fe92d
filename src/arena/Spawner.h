// Releases a level's enemy waves one at a time from the pool, counts the deaths
// of the enemies it released, and raises the win channel once the level's total
// is reached.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "services/ObjectPooler.h"

namespace game {

class IntSO;
class WaveListListSO;
class WaveListSO;
class WaveSO;
class CombatRoom;
class ObjectPooler;
class GameEvent;

class Spawner : public engine::Component {
 public:
  IntSO* levelIndex = nullptr;
  WaveListListSO* waveListList = nullptr;
  float spawntime = 2.f;
  float spawntimer = 0.f;
  engine::Ptr<CombatRoom> myCombatRoom;
  bool shouldSpawn = true;
  int waveIndex = 0;
  int SpawnCount = 0;
  int prevspawner = -1;
  bool isTriggered = false;
  int EnemiesToKill = 0;
  int RegionKills = 0;
  std::vector<engine::Ptr<engine::GameObject>> PrefabsSpawned;
  std::vector<engine::Ptr<engine::GameObject>> Spawnpoints;
  engine::Ptr<ObjectPooler> objectPooler;
  int totalKills = 0;
  int killsToPass = 0;
  GameEvent* onWIn = nullptr;
  /// Cleared by OnCollisionSpawn when it is created.
  bool RegionEntered = false;

  void Start() override;
  void Update() override;

  void SpawnLogic();
  /// Releases one enemy of `templateObject` at spawn point `index`; null when the pool has none.
  engine::GameObject* Spawn(engine::Prefab* templateObject, int index);
  void IncrementRegionKills();
  /// Death-channel response: counts the kill only when this spawner released `enemy`.
  void OnEnemyDied(engine::GameObject* enemy);
  void InjectMyCombatRoom(CombatRoom* room);

  /// The waves this spawner plays (null when the plan has none for this level).
  const WaveListSO* Waves() const { return waves_; }

  static void Bind();

 private:
  int UsableEnemies(const WaveSO* wave) const;
  void CheckProgress();
  const WaveListSO* waves_ = nullptr;
};

}  // namespace game
