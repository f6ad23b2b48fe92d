/*
 * Registers the three nested wave assets for reflection, from a list of levels down to a single
 * wave. Each Bind names its type and lists under quoted names the members that reflection can
 * reach.
 */
#include "arena/WaveData.h"

#include "core/VariableAssets.h"
#include "platform/reflect/Field.h"

namespace game {

void WaveSO::Bind() {
  engine::RegisterType<WaveSO, engine::DataAsset>("WaveSO")
      .Field("EnemiesInWave", &WaveSO::EnemiesInWave)  // 1 .. entries of enemyPrefabIDs
      .Field("enemyPrefabIDs", &WaveSO::enemyPrefabIDs);
}

void WaveListSO::Bind() {
  engine::RegisterType<WaveListSO, engine::DataAsset>("WaveListSO").Field("WaveList", &WaveListSO::WaveList);
}

void WaveListListSO::Bind() {
  engine::RegisterType<WaveListListSO, engine::DataAsset>("WaveListListSO")
      .Field("WaveListList", &WaveListListSO::WaveListList);  // index = level number
}

}  // namespace game
