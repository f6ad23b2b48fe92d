#include "arena/ArenaTypes.h"

#include "arena/BarrierVisual.h"
#include "arena/CombatRoom.h"
#include "arena/ConnectorDoorway.h"
#include "arena/DevViewpoints.h"
#include "arena/ExplosiveInteractable.h"
#include "arena/LevelEndLog.h"
#include "arena/OnCollisionSpawn.h"
#include "arena/Room.h"
#include "arena/RoomGenerator.h"
#include "arena/RoomHelper.h"
#include "arena/Spawner.h"
#include "arena/WaveData.h"
#include "platform/reflect/Field.h"

namespace game {

void RegisterArenaTypes() {
  engine::RegisterType<ExplosiveInteractable, engine::Component>("ExplosiveInteractable");
  BarrierVisual::Bind();
  Room::Bind();
  RoomHelper::Bind();
  RoomGenerator::Bind();
  ConnectorDoorway::Bind();
  WaveSO::Bind();
  WaveListSO::Bind();
  WaveListListSO::Bind();
  Spawner::Bind();
  CombatRoom::Bind();
  OnCollisionSpawn::Bind();
  LevelEndLog::Bind();
  DevViewpoints::Bind();
}

}  // namespace game
