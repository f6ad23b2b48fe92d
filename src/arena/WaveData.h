// The wave plan: all levels -> one level's waves -> one wave's enemies.
#pragma once

#include <vector>

#include "platform/core/DataAsset.h"

namespace game {

class GameObjectSO;

/// One wave: how many enemies, and which template each of them is.
class WaveSO : public engine::DataAsset {
 public:
  int EnemiesInWave = 0;
  std::vector<GameObjectSO*> enemyPrefabIDs;

  static void Bind();
};

/// The waves of one level, in release order.
class WaveListSO : public engine::DataAsset {
 public:
  std::vector<WaveSO*> WaveList;

  static void Bind();
};

/// One wave list per level, indexed by level number.
class WaveListListSO : public engine::DataAsset {
 public:
  std::vector<WaveListSO*> WaveListList;

  static void Bind();
};

}  // namespace game
