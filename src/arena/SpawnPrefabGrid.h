// Scatters pooled decoration over a grid of cells, each filled by chance.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "services/ObjectPooler.h"

namespace game {

class GameObjectSO;

class SpawnPrefabGrid : public engine::Component {
 public:
  static void Bind();

  std::vector<GameObjectSO*> itemsToPickFrom;
  engine::Ptr<ObjectPooler> op;
  int gridX = 0;
  int gridZ = 0;
  float gridSpacingOffset = 1.0f;
  /// A cell is filled when a draw of 0..10 is at most this.
  int chance = 5;
  engine::Vector3 positionRandomization{0.f};

  void Start() override;
};

}  // namespace game
