/*
 * Fills a grid once, at Start, with pooled copies of randomly picked items. The grid begins at
 * this object's position; each cell draws whether it is filled, how far its copy is shifted and
 * which item it gets. The copies become children of this object.
 */
#include "arena/SpawnPrefabGrid.h"

#include "arena/TrapChecks.h"
#include "core/VariableAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"

namespace game {

void SpawnPrefabGrid::Bind() {
  engine::RegisterType<SpawnPrefabGrid, engine::Component>("SpawnPrefabGrid")
      .Field("itemsToPickFrom", &SpawnPrefabGrid::itemsToPickFrom)
      .Field("op", &SpawnPrefabGrid::op)
      .Field("gridX", &SpawnPrefabGrid::gridX)                                   // cells along x
      .Field("gridZ", &SpawnPrefabGrid::gridZ)                                   // cells along z
      .Field("gridSpacingOffset", &SpawnPrefabGrid::gridSpacingOffset)           // m per cell
      .Field("chance", &SpawnPrefabGrid::chance)                                 // out of 0..10
      .Field("positionRandomization", &SpawnPrefabGrid::positionRandomization);  // m, half-range per axis
}

void SpawnPrefabGrid::Start() {
  op = ObjectPooler::Instance;
  if (!op || itemsToPickFrom.empty()) {
    // A grid with no cells has nothing to place, so it is not worth a log line.
    if (gridX > 0 && gridZ > 0)
      engine::Log("SpawnPrefabGrid '" + ObjectPath(*gameObject()) +
                  (op ? "' has no items to pick from" : "' finds no object pool") + "; the grid stays empty");
    return;
  }
  const engine::Vector3 origin = transform()->position();
  const engine::Vector3& r = positionRandomization;
  for (int i = 0; i < gridX; ++i) {
    for (int j = 0; j < gridZ; ++j) {
      // The draw has eleven outcomes: chance 5 accepts 0 to 5, about 55% of cells, chance 0 still
      // fills one in eleven, and 10 fills them all.
      if (engine::Random::Range(0, 11) > chance) continue;
      // The origin is the first cell, not the centre: gridX 4 with spacing 2 gives x offsets 0, 2,
      // 4 and 6.
      engine::Vector3 pos{origin.x + gridSpacingOffset * float(i), origin.y, origin.z + gridSpacingOffset * float(j)};
      pos += engine::Vector3(engine::Random::Range(-r.x, r.x), engine::Random::Range(-r.y, r.y),
                             engine::Random::Range(-r.z, r.z));
      GameObjectSO* item = itemsToPickFrom[size_t(engine::Random::Range(0, int(itemsToPickFrom.size())))];
      // An empty entry uses up its cell without a second draw, so such entries thin the grid.
      if (!item || !item->Prefab) continue;
      engine::GameObject* copy = op->SpawnFromPool(item->Prefab, pos, item->Prefab->root()->transform()->rotation());
      if (!copy) continue;
      copy->transform()->SetPosition(pos);
      copy->transform()->SetRotation(item->Prefab->root()->transform()->rotation());
      copy->transform()->SetParent(transform());
    }
  }
}

}  // namespace game
