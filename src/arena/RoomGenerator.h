// Grows the arena of a level: plans how many rooms of each kind to place, puts
// the first room at the origin and hands out the room templates to the probes.
#pragma once

#include <vector>

#include "arena/Room.h"
#include "core/FreshOnCopy.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"

namespace game {

class RoomGenerator : public engine::Component {
 public:
  int maxDefaultRooms = 5;
  int maxChipRooms = 2;
  int maxBossRooms = 1;
  std::vector<engine::Ptr<Room>> roomList;
  engine::Prefab* firstRoomPrefab = nullptr;
  engine::Prefab* mediumDefaultRoomPrefab = nullptr;
  engine::Prefab* largeDefaultRoomPrefab = nullptr;
  engine::Prefab* chipRoomPrefab = nullptr;
  engine::Prefab* bossRoomPrefab = nullptr;
  int minimumDefaultRooms = 3;
  int roomsRemainingToSpawn = 0;
  int defaultRoomsRemainingToSpawn = 0;
  int chipRoomsRemainingToSpawn = 0;
  int bossRoomsRemainingToSpawn = 0;
  int iterations = 4;

  void Awake() override;
  void Start() override;

  void SpawnFirstRoom(engine::Vector3 pos, Room::RoomSize roomSize);
  Room* SpawnDefaultRoom(engine::Vector3 pos, Room::RoomSize roomSize);
  Room* SpawnChipRoom(engine::Vector3 pos, Room::RoomSize roomSize);
  Room* SpawnBossRoom(engine::Vector3 pos, Room::RoomSize roomSize);
  void Regenerate();

  /// A room of `type` removed itself: its place in the budget is free again.
  void GiveBack(Room::RoomType type);

  static void Bind();

 private:
  Room* Place(engine::Prefab* prefab, const char* what, const engine::Vector3& pos);
  void LogEmptyBudgets() const;

  // A level is won in a fight, but the probes may give up before any room with
  // one is placed. Once the layout has stopped growing without a fight, one
  // medium room is placed on the first free site beside a room, so a layout
  // that grew a fight by itself is never touched.
  void WatchForAFight();
  engine::Routine EnsureAFight();
  /// No probe searches and every room standing has its connectors final.
  bool DoneGrowing() const;
  bool HasAFight() const;
  bool PlaceFallbackFight();
  FreshOnCopy<engine::Coroutine> fightWatch_;
};

}  // namespace game
