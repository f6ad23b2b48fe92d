/*
 * Moves a probe over its room's spawn sites and asks the generator for a room where the overlap
 * query finds space. KickMeOff switches the probe on and starts SearchForSpace, which starts
 * itself anew after an occupied site or while roomsToSpawn is above zero. Each run takes one from
 * iterationCount, which bounds these restarts and has to be refilled from outside. Switching the
 * object off marks the end of the search for the generator.
 */
#include "arena/RoomHelper.h"

#include <fmt/format.h>

#include "arena/RoomGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
const char* TypeName(Room::RoomType t) {
  switch (t) {
    case Room::RoomType::Chip:
      return "Chip";
    case Room::RoomType::Boss:
      return "Boss";
    default:
      return "Default";
  }
}
const char* SizeName(Room::RoomSize s) {
  switch (s) {
    case Room::RoomSize::Small:
      return "Small";
    case Room::RoomSize::Large:
      return "Large";
    default:
      return "Medium";
  }
}
}  // namespace

void RoomHelper::KickMeOff(Room::RoomType roomType, Room::RoomSize roomSize) {
  gameObject()->SetActive(true);
  // Gives 1 to 3, as the upper bound is exclusive. A call made while a search is running replaces
  // that search's remaining count.
  roomsToSpawn = engine::Random::Range(1, 4);
  StartCoroutine(SearchForSpace(roomType, roomSize));
}

void RoomHelper::Deactivate() { gameObject()->SetActive(false); }

// Returns false, with ranPos and the position untouched, when there is no room or no site of this
// size. Drawing an empty entry still returns true: ranPos changes but the probe stays where it
// was.
bool RoomHelper::MoveToCandidate(Room::RoomSize size, int& ranPos) {
  if (!myRoom) return false;
  const auto& list = size == Room::RoomSize::Large    ? myRoom->largeRoomSpawnPositions
                     : size == Room::RoomSize::Medium ? myRoom->mediumRoomSpawnPositions
                                                      : myRoom->smallRoomSpawnPositions;
  if (list.empty()) return false;
  ranPos = engine::Random::Range(0, int(list.size()));
  if (list[ranPos]) transform()->SetPosition(list[ranPos]->transform()->position());
  return true;
}

// Finds the side from where the probe really stands, since ranPos can name an empty entry the
// probe never moved to. Of sites 0.3 and 0.1 away the second wins; if none is nearer than 0.5,
// ranPos is returned.
int RoomHelper::SiteIndex(Room::RoomSize size, int ranPos) const {
  if (!myRoom) return ranPos;
  const auto& list = size == Room::RoomSize::Large    ? myRoom->largeRoomSpawnPositions
                     : size == Room::RoomSize::Medium ? myRoom->mediumRoomSpawnPositions
                                                      : myRoom->smallRoomSpawnPositions;
  int best = ranPos;
  float bestDistance = 0.5f;
  for (int i = 0; i < int(list.size()); ++i)
    if (list[i])
      if (float d = engine::math::Distance(list[i]->transform()->position(), transform()->position()); d < bestDistance)
        best = i, bestDistance = d;
  return best;
}

void RoomHelper::Link(Room* child, int ranPos) {
  if (myRoom) myRoom->LinkChild(child, ranPos);
}

engine::Routine RoomHelper::SearchForSpace(Room::RoomType type, Room::RoomSize size) {
  int ranPos = 0;
  co_await engine::WaitForSeconds(0.1f);
  // A count of 4 allows four runs, leaving 3, 2, 1 and 0; the fifth reaches -1 and ends the
  // search.
  if (--iterationCount < 0) {
    Deactivate();
    co_return;
  }
  radius = size == Room::RoomSize::Large ? 12.f : size == Room::RoomSize::Medium ? 8.f : 2.f;
  if (!MoveToCandidate(size, ranPos)) {
    Deactivate();  // nowhere to look for a room of this size
    co_return;
  }
  // A small default request is turned into a large room further down, so the space is tested with
  // a large room's radius.
  if (size == Room::RoomSize::Small && type != Room::RoomType::Chip) radius = 12.5f;

  // One touching collider is tolerated, which leaves room for the neighbour the site belongs to; a
  // second one rules the site out.
  if (Room::CountRoomColliders(transform()->position(), radius, roomLayer) >= 2) {
    co_await engine::WaitForSeconds(0.1f);
    engine::Log(fmt::format("aaa Room : {}", TypeName(type)));
    // The new run draws a site at random again, possibly the same one. It costs one iteration but
    // leaves roomsToSpawn alone.
    StartCoroutine(SearchForSpace(type, size));
    co_await engine::NextFrame();
    co_return;
  }

  --roomsToSpawn;
  engine::Log(fmt::format("Spawn Room : {} {}", TypeName(type), SizeName(size)));
  MoveToCandidate(size, ranPos);
  RoomGenerator* generator = myRoom ? static_cast<RoomGenerator*>(myRoom->roomGenerator) : nullptr;
  if (!generator) {
    Deactivate();
    co_return;
  }
  bool handOver = false;
  switch (type) {
    case Room::RoomType::Boss:
      if (generator->bossRoomsRemainingToSpawn <= 0) {
        Deactivate();
        co_return;
      }
      co_await engine::WaitForSeconds(0.1f);
      Link(generator->SpawnBossRoom(transform()->position(), Room::RoomSize::Large),
           SiteIndex(Room::RoomSize::Large, ranPos));
      break;
    case Room::RoomType::Chip:
      if (generator->chipRoomsRemainingToSpawn >= 1) {
        co_await engine::WaitForSeconds(0.1f);
        Link(generator->SpawnChipRoom(transform()->position(), Room::RoomSize::Small),
             SiteIndex(Room::RoomSize::Small, ranPos));
      } else {
        if (generator->defaultRoomsRemainingToSpawn >= 1) {
          co_await engine::WaitForSeconds(0.1f);
          type = Room::RoomType::Default;
          size = Room::RoomSize::Medium;
          StartCoroutine(SearchForSpace(type, size));
        }
        // Lets the check after the switch turn to the boss room once the default count has reached
        // 0 as well.
        handOver = true;
      }
      break;
    case Room::RoomType::Default:
      if (generator->defaultRoomsRemainingToSpawn <= 0) {
        Deactivate();
        co_return;
      }
      // The generator has default templates for medium and large only, so a small request becomes
      // a large one and moves to a large site.
      if (size == Room::RoomSize::Small) {
        size = Room::RoomSize::Large;
        MoveToCandidate(size, ranPos);
      }
      if (Room* child = generator->SpawnDefaultRoom(transform()->position(), size)) {
        // Needs the final size, because each size has its own site list and the index found there
        // becomes the side that is joined.
        ranPos = SiteIndex(size, ranPos);
        Link(child, ranPos);
      }
      co_await engine::WaitForSeconds(0.1f);
      break;
  }
  if (handOver && generator->bossRoomsRemainingToSpawn >= 1 && generator->defaultRoomsRemainingToSpawn == 0) {
    co_await engine::WaitForSeconds(0.1f);
    type = Room::RoomType::Boss;
    size = Room::RoomSize::Large;
    StartCoroutine(SearchForSpace(type, size));
  }
  // Goes on with type and size as changed above: a chip search that fell back to default rooms
  // keeps looking for medium default ones.
  if (roomsToSpawn > 0) {
    co_await engine::WaitForSeconds(0.1f);
    StartCoroutine(SearchForSpace(type, size));
    co_await engine::NextFrame();
    co_return;
  }
  Deactivate();
}

void RoomHelper::Bind() {
  engine::RegisterType<RoomHelper, engine::Component>("RoomHelper")
      .Field("myRoom", &RoomHelper::myRoom)
      .Field("roomLayer", &RoomHelper::roomLayer)  // mask of the rooms' bounding colliders
      .Field("radius", &RoomHelper::radius)
      .Field("roomsToSpawn", &RoomHelper::roomsToSpawn)
      .Field("iterationCount", &RoomHelper::iterationCount);
}

}  // namespace game
