/*
 * Fits a placed room into the arena's tree or takes it out again. Start tests the room for
 * overlap: one that fails gives its budget back, asks the parent's probe for a replacement and
 * destroys itself, while one that stays asks its own probe for the next room. Three seconds later
 * InjectParentsRoom settles the connectors, which the generator waits for before it calls the
 * layout grown. LinkChild must run before Start, or the removal path has no parent whose connector
 * it can switch off.
 */
#include "arena/Room.h"

#include <fmt/format.h>

#include <algorithm>

#include "arena/RoomGenerator.h"
#include "arena/RoomHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
// The radius a placed room tests itself with. The medium value must stay equal to
// kMediumRoomRadius in the generator, which tests a free site with it.
float RadiusOf(Room::RoomSize size) {
  switch (size) {
    case Room::RoomSize::Small:
      return 2.f;
    case Room::RoomSize::Large:
      return 12.5f;
    default:
      return 7.5f;
  }
}
}  // namespace

int Room::CountRoomColliders(const engine::Vector3& centre, float radius, int layerMask) {
  auto touching = engine::Physics::OverlapSphere(centre, radius, layerMask, engine::QueryTriggerInteraction::Ignore);
  // One collider can answer a query more than once; each counts once.
  std::sort(touching.begin(), touching.end());
  // The sort has to come first because unique drops only adjacent repeats: hits A, B, A become A,
  // A, B and count as 2.
  return int(std::unique(touching.begin(), touching.end()) - touching.begin());
}

void Room::Start() {
  // Refilled before any request below, since a search stops once this count drops below zero.
  if (helper && roomGenerator) helper->iterationCount = roomGenerator->iterations;
  radius = RadiusOf(myRoomSize);
  // The room's own bounding collider is one of the hits, so it takes a second one to show another
  // room.
  if (CountRoomColliders(transform()->position(), radius, roomLayer) >= 2) {
    if (roomGenerator) roomGenerator->GiveBack(myRoomType);
    if (myParentRoom) {
      if (myParentRoom->helper) myParentRoom->helper->KickMeOff(myRoomType, myRoomSize);
      // The parent switched on its connector at the spawn-position index, the pair of ours.
      // A room placed back on the grandparent's site must not cut the parent off from it.
      int side = Pair(connectorEnabledToParent);
      // If this room sits on the parent's side 2, its own index is 3 and Pair(3) gives 2 back.
      // That connector stays on when side 2 also joins the parent to the grandparent.
      if (!(myParentRoom->myParentRoom && side == myParentRoom->connectorEnabledToParent))
        myParentRoom->ConnectorStatus(side, false);
    }
    engine::Destroy(gameObject());
    return;
  }
  if (connectors.empty())
    engine::Log(fmt::format("Room '{}': no connectors; it cannot be joined to its neighbours", name()));
  if (smallRoomSpawnPositions.empty() && mediumRoomSpawnPositions.empty() && largeRoomSpawnPositions.empty())
    engine::Log(fmt::format("Room '{}': no spawn positions; no rooms grow from it", name()));
  if (roomGenerator && helper) {
    // While default rooms remain, an outstanding chip room is still asked for first. The boss is
    // asked for here only when both other counts are spent.
    if (roomGenerator->defaultRoomsRemainingToSpawn > 0) {
      if (roomGenerator->chipRoomsRemainingToSpawn >= 1)
        helper->KickMeOff(RoomType::Chip, RoomSize::Small);
      else
        helper->KickMeOff(RoomType::Default, RoomSize::Medium);
    } else if (roomGenerator->chipRoomsRemainingToSpawn >= 1) {
      helper->KickMeOff(RoomType::Chip, RoomSize::Small);
    } else if (roomGenerator->bossRoomsRemainingToSpawn >= 1) {
      helper->KickMeOff(RoomType::Boss, RoomSize::Large);
    }
  }
  Invoke("InjectParentsRoom", 3.f);
  ChooseTraps();
}

void Room::InjectRoomGenerator(RoomGenerator* rGenerator) { roomGenerator = rGenerator; }

void Room::ChooseTraps() {
  // The upper bound is exclusive: with 4 simple traps a is 0 to 3 and b is 0 to 2, so at most 5
  // picks are made. A pick can hit the same trap twice, so fewer may end up switched on.
  int a = engine::Random::Range(0, int(simpleTraps.size()));
  int b = engine::Random::Range(0, 3);
  if (!simpleTraps.empty() && a + b >= 1)
    for (int n = 0; n < a + b; ++n)
      if (auto& trap = simpleTraps[engine::Random::Range(0, int(simpleTraps.size()))]) trap->SetActive(true);
  int c = engine::Random::Range(0, int(timedTraps.size()));
  if (!timedTraps.empty() && c >= 1)
    for (int n = 0; n < c; ++n)
      if (auto& trap = timedTraps[engine::Random::Range(0, int(timedTraps.size()))]) trap->SetActive(true);
}

void Room::InjectParentsRoom() {
  connectorsFinal_ = true;
  if (roomGenerator && roomGenerator->bossRoomsRemainingToSpawn != 0 && myParentRoom) {
    if (helper) helper->iterationCount = roomGenerator->iterations;
    if (myParentRoom->helper) myParentRoom->helper->KickMeOff(RoomType::Boss, RoomSize::Large);
  }
  // The first room has no parent, so it skips this and keeps its connectors as they are.
  if (gameObject()->activeSelf() && myParentRoom) {
    for (auto& c : connectors)
      if (c) c->SetActive(false);
    myParentRoom->mySpawnedRoom = this;
    ConnectorStatus(connectorEnabledToParent, true);
  }
}

void Room::ConnectorStatus(int connectorId, bool enable) {
  // A negative index, one past the end and an empty slot are all logged and ignored, so callers
  // can pass a side unchecked.
  if (connectorId < 0 || connectorId >= int(connectors.size()) || !connectors[connectorId]) {
    engine::Log(fmt::format("Room '{}': no connector {} ({} authored)", name(), connectorId, connectors.size()));
    return;
  }
  connectors[connectorId]->SetActive(enable);
}

void Room::LinkChild(Room* child, int side) {
  if (!child) return;
  mySpawnedRoom = child;
  ConnectorStatus(side, true);
  // A child on side 0 gets index 1, and one on side 3 gets 2. Sides above 3 have no opposite, so
  // the child keeps the index it had. Its own connector is switched on later, by
  // InjectParentsRoom.
  if (side <= 3) child->connectorEnabledToParent = Pair(side);
  child->myParentRoom = this;
}

void Room::Bind() {
  engine::RegisterEnum<RoomType>({{"Default", 0}, {"Chip", 1}, {"Boss", 2}});
  engine::RegisterEnum<RoomSize>({{"Small", 0}, {"Medium", 1}, {"Large", 2}});
  engine::RegisterType<Room, engine::Component>("Room")
      .Field("radius", &Room::radius)  // world units; set from myRoomSize at start
      .Field("helper", &Room::helper)
      .Field("roomGenerator", &Room::roomGenerator)
      .Field("smallRoomSpawnPositions", &Room::smallRoomSpawnPositions)
      .Field("mediumRoomSpawnPositions", &Room::mediumRoomSpawnPositions)
      .Field("largeRoomSpawnPositions", &Room::largeRoomSpawnPositions)
      .Field("connectors", &Room::connectors)
      .Field("connectorEnabledToParent", &Room::connectorEnabledToParent)
      .Field("simpleTraps", &Room::simpleTraps)
      .Field("timedTraps", &Room::timedTraps)
      .Field("roomLayer", &Room::roomLayer)  // mask of the rooms' bounding colliders
      .Field("myRoomSize", &Room::myRoomSize)
      .Field("myRoomType", &Room::myRoomType)
      .Field("myParentRoom", &Room::myParentRoom)
      .Field("mySpawnedRoom", &Room::mySpawnedRoom)
      .Method("ChooseTraps", &Room::ChooseTraps)
      .Method("InjectParentsRoom", &Room::InjectParentsRoom);
}

}  // namespace game
