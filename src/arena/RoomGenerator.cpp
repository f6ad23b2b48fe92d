#include "arena/RoomGenerator.h"

#include <fmt/format.h>

#include "arena/RoomHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
/// The rooms' bounding volumes only answer the placement queries: nothing collides with them.
constexpr int kRoomBoundsLayer = 8;

/// draw(1, max), which is 1 for a bound of 1; a bound below 1 plans none.
int DrawExtra(int max) { return max >= 1 ? engine::Random::Range(1, max) : 0; }
}  // namespace

void RoomGenerator::Awake() {
  for (int layer = 0; layer < 32; ++layer) engine::Physics::IgnoreLayerCollision(kRoomBoundsLayer, layer, true);
}

void RoomGenerator::Start() {
  defaultRoomsRemainingToSpawn = minimumDefaultRooms + DrawExtra(maxDefaultRooms);
  chipRoomsRemainingToSpawn += DrawExtra(maxChipRooms);
  bossRoomsRemainingToSpawn += DrawExtra(maxBossRooms);
  roomsRemainingToSpawn = defaultRoomsRemainingToSpawn + chipRoomsRemainingToSpawn + bossRoomsRemainingToSpawn;
  LogEmptyBudgets();
  SpawnFirstRoom(engine::Vector3(0.f), Room::RoomSize::Medium);
}

void RoomGenerator::LogEmptyBudgets() const {
  if (defaultRoomsRemainingToSpawn <= 1 && chipRoomsRemainingToSpawn <= 0 && bossRoomsRemainingToSpawn <= 0)
    engine::Log(
        fmt::format("RoomGenerator '{}': every room budget is empty; the arena is the first room alone", name()));
}

Room* RoomGenerator::Place(engine::Prefab* prefab, const char* what, const engine::Vector3& pos) {
  if (!prefab) {
    engine::Log(fmt::format("RoomGenerator '{}': no {} template; that room is not placed", name(), what));
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, pos, engine::math::identity);
  Room* room = go ? go->GetComponent<Room>() : nullptr;
  if (!room) {
    engine::Log(fmt::format("RoomGenerator '{}': {} template has no Room component", name(), what));
    if (go) engine::Destroy(go);
    return nullptr;
  }
  roomList.emplace_back(room);
  room->InjectRoomGenerator(this);
  return room;
}

void RoomGenerator::SpawnFirstRoom(engine::Vector3 pos, Room::RoomSize) {
  defaultRoomsRemainingToSpawn -= 1;
  Place(firstRoomPrefab, "first room", pos);
}

Room* RoomGenerator::SpawnDefaultRoom(engine::Vector3 pos, Room::RoomSize roomSize) {
  defaultRoomsRemainingToSpawn -= 1;
  return roomSize == Room::RoomSize::Large ? Place(largeDefaultRoomPrefab, "large default room", pos)
                                           : Place(mediumDefaultRoomPrefab, "medium default room", pos);
}

Room* RoomGenerator::SpawnChipRoom(engine::Vector3 pos, Room::RoomSize) {
  chipRoomsRemainingToSpawn -= 1;
  return Place(chipRoomPrefab, "chip room", pos);
}

Room* RoomGenerator::SpawnBossRoom(engine::Vector3 pos, Room::RoomSize) {
  bossRoomsRemainingToSpawn -= 1;
  return Place(bossRoomPrefab, "boss room", pos);
}

void RoomGenerator::GiveBack(Room::RoomType type) {
  switch (type) {
    case Room::RoomType::Boss:
      bossRoomsRemainingToSpawn += 1;
      break;
    case Room::RoomType::Chip:
      chipRoomsRemainingToSpawn += 1;
      break;
    default:
      defaultRoomsRemainingToSpawn += 1;
      break;
  }
}

void RoomGenerator::Regenerate() {
  defaultRoomsRemainingToSpawn = minimumDefaultRooms + DrawExtra(maxDefaultRooms);
  chipRoomsRemainingToSpawn = DrawExtra(maxChipRooms);
  bossRoomsRemainingToSpawn = DrawExtra(maxBossRooms);
  roomsRemainingToSpawn = defaultRoomsRemainingToSpawn + chipRoomsRemainingToSpawn + bossRoomsRemainingToSpawn;
  for (auto& room : roomList)
    if (room) engine::DestroyImmediate(room->gameObject());
  roomList.clear();
  SpawnFirstRoom(engine::Vector3(0.f), Room::RoomSize::Medium);
}

void RoomGenerator::Bind() {
  engine::RegisterType<RoomGenerator, engine::Component>("RoomGenerator")
      .Field("maxDefaultRooms", &RoomGenerator::maxDefaultRooms)  // exclusive bound of the extra default rooms
      .Field("maxChipRooms", &RoomGenerator::maxChipRooms)        // exclusive bound of the chip rooms
      .Field("maxBossRooms", &RoomGenerator::maxBossRooms)        // exclusive bound of the boss rooms
      .Field("roomList", &RoomGenerator::roomList)
      .Field("firstRoomPrefab", &RoomGenerator::firstRoomPrefab)
      .Field("mediumDefaultRoomPrefab", &RoomGenerator::mediumDefaultRoomPrefab)
      .Field("largeDefaultRoomPrefab", &RoomGenerator::largeDefaultRoomPrefab)
      .Field("chipRoomPrefab", &RoomGenerator::chipRoomPrefab)
      .Field("bossRoomPrefab", &RoomGenerator::bossRoomPrefab)
      .Field("minimumDefaultRooms", &RoomGenerator::minimumDefaultRooms)
      .Field("roomsRemainingToSpawn", &RoomGenerator::roomsRemainingToSpawn)
      .Field("defaultRoomsRemainingToSpawn", &RoomGenerator::defaultRoomsRemainingToSpawn)
      .Field("chipRoomsRemainingToSpawn", &RoomGenerator::chipRoomsRemainingToSpawn)  // extra chip rooms
      .Field("bossRoomsRemainingToSpawn", &RoomGenerator::bossRoomsRemainingToSpawn)  // extra boss rooms
      .Field("iterations", &RoomGenerator::iterations)                                // search runs a probe may make
      .Method("Regenerate", &RoomGenerator::Regenerate);
}

}  // namespace game
