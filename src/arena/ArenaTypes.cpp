/*
 * Makes the arena's types known to the engine's reflection by calling each type's own Bind. A Bind
 * registers its class under a string name, together with the fields data can fill and the methods
 * that can be called by name.
 */
#include "arena/ArenaTypes.h"

#include "arena/BarrierVisual.h"
#include "arena/ChipPickupable.h"
#include "arena/CombatRoom.h"
#include "arena/ConnectorDoorway.h"
#include "arena/DestroyOnTouch.h"
#include "arena/DevViewpoints.h"
#include "arena/ExplosiveInteractable.h"
#include "arena/LevelEndLog.h"
#include "arena/ObjectMover.h"
#include "arena/OnCollisionSpawn.h"
#include "arena/Room.h"
#include "arena/RoomGenerator.h"
#include "arena/RoomHelper.h"
#include "arena/Rotator.h"
#include "arena/SimpleBumper.h"
#include "arena/SlowScaleUp.h"
#include "arena/SpawnPrefabGrid.h"
#include "arena/Spawner.h"
#include "arena/TimedEF.h"
#include "arena/TrapTelegraph.h"
#include "arena/TriggerEF.h"
#include "arena/WaveData.h"
#include "platform/reflect/Field.h"

namespace game {

// A Bind does nothing until it is called, so a new arena type needs a line here as well as its own
// Bind. Renaming a registered string breaks the data that uses it, even when the C++ name stays.
void RegisterArenaTypes() {
  TimedEF::Bind();
  TriggerEF::Bind();
  TrapTelegraph::Bind();
  ExplosiveInteractable::Bind();
  SimpleBumper::Bind();
  ChipPickupable::Bind();
  SpawnPrefabGrid::Bind();
  SlowScaleUp::Bind();
  Rotator::Bind();
  ObjectMover::Bind();
  DestroyOnTouch::Bind();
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
