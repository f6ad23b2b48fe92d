/*
 * Plays one level's list of waves. Start picks the list and sums its enemies into killsToPass;
 * while shouldSpawn is set, Update runs SpawnLogic, which waits out spawntime, releases a whole
 * wave and clears the flag. Deaths return through OnEnemyDied, and CheckProgress then either
 * announces the win or sets shouldSpawn for the next wave. isTriggered gates both releasing and
 * counting; inside a combat room Start leaves it false, so it has to be set from outside this
 * class.
 */
#include "arena/Spawner.h"

#include <fmt/format.h>

#include <algorithm>

#include "ai/AIBasicMovement.h"
#include "arena/CombatRoom.h"
#include "arena/WaveData.h"
#include "core/GameEvent.h"
#include "core/VariableAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"

namespace game {

void Spawner::Start() {
  totalKills = 0;
  if (!objectPooler) objectPooler = ObjectPooler::Instance;
  waves_ = nullptr;
  if (!waveListList || waveListList->WaveListList.empty()) {
    engine::Log(fmt::format("Spawner '{}': no wave plan; it releases nothing", name()));
  } else {
    int level = levelIndex ? levelIndex->Integer : 0;
    const auto& plan = waveListList->WaveListList;
    if (level < 0 || level >= int(plan.size())) {
      // Levels beyond the table replay its last level rather than leave a room with nothing to fight.
      int last = int(plan.size()) - 1;
      engine::Log(fmt::format("Spawner '{}': level {} is past the end of wave plan '{}' ({} levels); playing level {}",
                              name(), level, waveListList->name, plan.size(), last));
      // With five levels in the plan, index 7 becomes 4.
      level = std::clamp(level, 0, last);
    }
    waves_ = plan[level];
    if (!waves_ || waves_->WaveList.empty()) {
      engine::Log(fmt::format("Spawner '{}': level {} of wave plan '{}' has no waves; it releases nothing", name(),
                              level, waveListList->name));
      waves_ = nullptr;
    }
  }
  // The whole level is summed before anything is released, so clearing the first wave cannot
  // already look like a win.
  if (waves_)
    for (const WaveSO* wave : waves_->WaveList) killsToPass += UsableEnemies(wave);
  if (Spawnpoints.empty() && waves_) {
    engine::Log(fmt::format("Spawner '{}': no spawn points; it releases nothing", name()));
    waves_ = nullptr;
  }
  // A spawner in a combat room waits for the player to walk in: enemies released
  // earlier would find the player from across the arena and come to it.
  isTriggered = waves_ != nullptr && !GetComponentInParent<CombatRoom>();
  // The sum above may have run before missing spawn points cancelled the waves, so it is taken
  // back here.
  if (!waves_) killsToPass = 0;
}

void Spawner::Update() {
  if (shouldSpawn) SpawnLogic();
}

// Gives the number of enemies a wave can really release: 5 wanted with 3 templates gives 3, and a
// null wave gives 0. SpawnLogic repeats this clamp for its release count, and the two must agree,
// or the kill target would not match the enemies sent out.
int Spawner::UsableEnemies(const WaveSO* wave) const {
  if (!wave) return 0;
  int templates = int(wave->enemyPrefabIDs.size());
  if (wave->EnemiesInWave < 1 || wave->EnemiesInWave > templates) {
    engine::Log(fmt::format("Spawner '{}': wave '{}' asks for {} enemies but names {} templates; {} are released",
                            name(), wave->name, wave->EnemiesInWave, templates,
                            std::clamp(wave->EnemiesInWave, 0, templates)));
  }
  return std::clamp(wave->EnemiesInWave, 0, templates);
}

void Spawner::SpawnLogic() {
  if (!isTriggered) return;
  SpawnCount = 0;
  spawntimer += engine::Time::deltaTime;
  // The first wave waits as well. Since the timer is zeroed at each release and stands still while
  // shouldSpawn is false, the pause after a cleared wave has its full length.
  if (spawntimer <= spawntime) return;
  if (!waves_ || waveIndex >= int(waves_->WaveList.size())) {
    shouldSpawn = false;
    return;
  }
  const WaveSO* wave = waves_->WaveList[waveIndex];
  const int count = wave ? std::clamp(wave->EnemiesInWave, 0, int(wave->enemyPrefabIDs.size())) : 0;
  int released = 0;
  for (int k = 0; k < count; ++k) {
    int i = engine::Random::Range(0, int(Spawnpoints.size()));
    // One redraw makes a repeated point rarer but not impossible: with four points the odds fall
    // from 1 in 4 to 1 in 16. The starting value -1 matches no point.
    if (i == prevspawner) i = engine::Random::Range(0, int(Spawnpoints.size()));
    prevspawner = i;
    const GameObjectSO* id = wave->enemyPrefabIDs[k];
    if (id && Spawn(id->Prefab, i)) ++released;
    ++SpawnCount;
  }
  // Enemies the pool could not give are not waited for: the room must still open.
  killsToPass -= count - released;
  // The per-wave count restarts and waits only for enemies that were really released. If 5 were
  // planned and 4 came, killsToPass has dropped by 1 and the fourth death completes the wave.
  RegionKills = 0;
  EnemiesToKill = released;
  engine::Log(std::to_string(EnemiesToKill));
  shouldSpawn = false;
  spawntimer = 0;
  waveIndex += 1;
  // A wave that released nobody brings no deaths to move things on, so progress is checked here.
  // This must follow the clearing of shouldSpawn above, because CheckProgress may set it again for
  // the next wave.
  if (released == 0) CheckProgress();
}

engine::GameObject* Spawner::Spawn(engine::Prefab* templateObject, int index) {
  ObjectPooler* pool = objectPooler ? objectPooler.get() : ObjectPooler::Instance.get();
  // SpawnLogic counts any null result as an enemy not released and lowers the kill target for it.
  if (!pool || !templateObject || index < 0 || index >= int(Spawnpoints.size()) || !Spawnpoints[index]) return nullptr;
  engine::GameObject* enemy =
      pool->SpawnFromPool(templateObject, Spawnpoints[index]->transform()->position(), engine::Quaternion(1, 0, 0, 0));
  if (!enemy) return nullptr;
  // OnEnemyDied recognises this spawner's enemies by this list; entries are not removed on death.
  PrefabsSpawned.emplace_back(enemy);
  if (myCombatRoom)
    if (auto* mover = enemy->GetComponent<AIBasicMovement>()) mover->myTarget = myCombatRoom->playerTransform;
  return enemy;
}

void Spawner::IncrementRegionKills() {
  if (!isTriggered) return;
  RegionKills += 1;
  totalKills += 1;
  CheckProgress();
}

void Spawner::CheckProgress() {
  // The level total is tested first, so the last death wins instead of asking for another wave.
  // With waves of 3 and 4 the target is 7: three deaths only call the second wave, the seventh
  // wins.
  if (totalKills >= killsToPass) {
    engine::Log("Win");
    if (onWIn) onWIn->Raise();
    if (myCombatRoom) myCombatRoom->UnlockRoom();
  } else if (RegionKills >= EnemiesToKill) {
    shouldSpawn = true;
  }
}

void Spawner::OnEnemyDied(engine::GameObject* enemy) {
  if (!enemy) return;
  for (const auto& spawned : PrefabsSpawned)
    if (spawned.get() == enemy) {
      // Stopping at the first match counts a death once, even if the pool handed out the same
      // object again and it is listed twice.
      IncrementRegionKills();
      return;
    }
}

void Spawner::InjectMyCombatRoom(CombatRoom* room) { myCombatRoom = room; }

void Spawner::Bind() {
  engine::RegisterType<Spawner, engine::Component>("Spawner")
      .Field("levelIndex", &Spawner::levelIndex)
      .Field("waveListList", &Spawner::waveListList)
      .Field("spawntime", &Spawner::spawntime)  // seconds before each wave, scaled time
      .Field("spawntimer", &Spawner::spawntimer)
      .Field("myCombatRoom", &Spawner::myCombatRoom)
      .Field("shouldSpawn", &Spawner::shouldSpawn)
      .Field("waveIndex", &Spawner::waveIndex)
      .Field("SpawnCount", &Spawner::SpawnCount)
      .Field("prevspawner", &Spawner::prevspawner)
      .Field("isTriggered", &Spawner::isTriggered)
      .Field("EnemiesToKill", &Spawner::EnemiesToKill)
      .Field("RegionKills", &Spawner::RegionKills)
      .Field("PrefabsSpawned", &Spawner::PrefabsSpawned)
      .Field("Spawnpoints", &Spawner::Spawnpoints)
      .Field("objectPooler", &Spawner::objectPooler)
      .Field("totalKills", &Spawner::totalKills)
      .Field("killsToPass", &Spawner::killsToPass)
      .Field("onWIn", &Spawner::onWIn)
      .Field("RegionEntered", &Spawner::RegionEntered)
      .Method("SpawnLogic", &Spawner::SpawnLogic)
      .Method("IncrementRegionKills", &Spawner::IncrementRegionKills)
      .Method<engine::GameObject>("OnEnemyDied", &Spawner::OnEnemyDied);
}

}  // namespace game
