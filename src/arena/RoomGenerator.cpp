/*
 * Draws the room budgets, places the first room and creates further ones when the probes ask. The
 * Spawn methods take one from their budget and go through Place, which lists the new room and
 * hands it this generator; GiveBack returns the count when a room removes itself. Meanwhile a
 * coroutine polls the layout and, once it has stopped growing, adds a medium room if none in the
 * list has a CombatRoom. Regenerate destroys the old rooms and runs the same sequence again.
 */
#include "arena/RoomGenerator.h"

#include <fmt/format.h>

#include "arena/CombatRoom.h"
#include "arena/RoomHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
/// The rooms' bounding volumes only answer the placement queries: nothing collides with them.
constexpr int kRoomBoundsLayer = 8;

/// draw(1, max), which is 1 for a bound of 1; a bound below 1 plans none.
int DrawExtra(int max) { return max >= 1 ? engine::Random::Range(1, max) : 0; }

/// How often the layout is looked at while it grows, in seconds of scaled time.
constexpr float kGrowthCheckInterval = 0.25f;
/// The overlap radius a medium room tests itself with when it starts.
constexpr float kMediumRoomRadius = 7.5f;
}  // namespace

// Runs in Awake so that the pairs are set before Start places a room. All 32 layers are covered,
// the bounds layer against itself included.
void RoomGenerator::Awake() {
  for (int layer = 0; layer < 32; ++layer) engine::Physics::IgnoreLayerCollision(kRoomBoundsLayer, layer, true);
}

void RoomGenerator::Start() {
  // With a minimum of 3 and a bound of 5 the extra is 1 to 4, which plans 4 to 7 default rooms,
  // the first room among them.
  defaultRoomsRemainingToSpawn = minimumDefaultRooms + DrawExtra(maxDefaultRooms);
  // Added to what the field already holds, so a preset count comes on top of the draw. With the
  // default bounds of 2 and 1, the chip and boss draws give 1 each.
  chipRoomsRemainingToSpawn += DrawExtra(maxChipRooms);
  bossRoomsRemainingToSpawn += DrawExtra(maxBossRooms);
  // A total taken at planning time; spawning and giving back change the counts per kind but not
  // this sum.
  roomsRemainingToSpawn = defaultRoomsRemainingToSpawn + chipRoomsRemainingToSpawn + bossRoomsRemainingToSpawn;
  LogEmptyBudgets();
  SpawnFirstRoom(engine::Vector3(0.f), Room::RoomSize::Medium);
  WatchForAFight();
}

void RoomGenerator::WatchForAFight() {
  // Only one watch may run: an older one left over from before Regenerate would judge the new
  // layout too, and both could place a fallback room.
  if (fightWatch_.get()) StopCoroutine(fightWatch_);
  fightWatch_ = StartCoroutine(EnsureAFight());
}

engine::Routine RoomGenerator::EnsureAFight() {
  do {
    co_await engine::WaitForSeconds(kGrowthCheckInterval);
  } while (!DoneGrowing());
  if (!HasAFight()) PlaceFallbackFight();
}

// Empty entries are skipped, so a list without any standing room counts as done. A room's
// connectors become final 3 seconds after its Start, so a fresh layout cannot pass earlier than
// that.
bool RoomGenerator::DoneGrowing() const {
  for (const auto& room : roomList) {
    if (!room) continue;
    if (!room->ConnectorsFinal()) return false;
    // KickMeOff switches the probe's object on and the end of its search switches it off, so an
    // active one may still add rooms.
    if (room->helper && room->helper->gameObject()->activeSelf()) return false;
  }
  return true;
}

bool RoomGenerator::HasAFight() const {
  for (const auto& room : roomList)
    if (room && room->GetComponent<CombatRoom>()) return true;
  return false;
}

// Tries the rooms in the order they were placed and their sides from 0 up, and stops at the first
// free medium site.
bool RoomGenerator::PlaceFallbackFight() {
  for (size_t r = 0; r < roomList.size(); ++r) {
    Room* parent = roomList[r];
    if (!parent) continue;
    const auto& sites = parent->mediumRoomSpawnPositions;
    for (int side = 0; side < int(sites.size()); ++side) {
      if (!sites[side]) continue;
      const engine::Vector3 at = sites[side]->transform()->position();
      // No room stands on the site yet, so a single hit already means it is taken. Room::Start
      // allows one hit because it counts the room itself.
      if (Room::CountRoomColliders(at, kMediumRoomRadius, parent->roomLayer) > 0) continue;
      engine::Log(fmt::format("RoomGenerator '{}': the layout grew no fight; a medium room is placed beside '{}'",
                              name(), parent->name()));
      // The list may grow here: `parent` stays valid, the loop ends.
      if (Room* child = SpawnDefaultRoom(at, Room::RoomSize::Medium)) parent->LinkChild(child, side);
      return true;
    }
  }
  engine::Log(fmt::format("RoomGenerator '{}': the layout grew no fight and no site beside its rooms is free", name()));
  return false;
}

void RoomGenerator::LogEmptyBudgets() const {
  // The limit is 1 for default rooms because this runs before SpawnFirstRoom, which takes one of
  // them.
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
    // An object without a Room would stay in the scene unlisted, and Regenerate could not remove
    // it.
    if (go) engine::Destroy(go);
    return nullptr;
  }
  roomList.emplace_back(room);
  // Has to be set before the room's Start, which reads the budgets and the probe's run count from
  // the generator.
  room->InjectRoomGenerator(this);
  return room;
}

// The first room is paid for from the default budget. The size argument is unused, as the template
// decides the size.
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

// Undoes the decrement of the matching Spawn method: a default room that finds itself overlapping
// takes the count from 2 back to 3, and the replacement search can spend it again.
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
  // Assigned, not added as in Start, so counts left over from the last layout do not carry over.
  chipRoomsRemainingToSpawn = DrawExtra(maxChipRooms);
  bossRoomsRemainingToSpawn = DrawExtra(maxBossRooms);
  roomsRemainingToSpawn = defaultRoomsRemainingToSpawn + chipRoomsRemainingToSpawn + bossRoomsRemainingToSpawn;
  // The old rooms must be gone at once: one still standing at the origin would make the new first
  // room fail its overlap test and remove itself.
  for (auto& room : roomList)
    if (room) engine::DestroyImmediate(room->gameObject());
  roomList.clear();
  SpawnFirstRoom(engine::Vector3(0.f), Room::RoomSize::Medium);
  WatchForAFight();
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
