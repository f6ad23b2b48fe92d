/*
 * Opens both sides of the passage between two neighbouring rooms when the connector is enabled. It
 * hides the filler in its own room, then looks for a room one spacing away in the connector's
 * direction and hides the filler facing back. If no room is found there, just its own side opens.
 */
#include "arena/ConnectorDoorway.h"

#include <string>

#include "arena/Room.h"
#include "arena/RoomGenerator.h"
#include "arena/RoomHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
// The filler is found by name, so a room without a "DoorFill_" child for that side is left as it
// is.
void OpenDoorway(Room* room, int side) {
  if (!room) return;
  if (engine::Transform* fill = room->transform()->Find("DoorFill_" + std::to_string(side)))
    fill->gameObject()->SetActive(false);
}
engine::Vector3 SideDirection(int side) {
  switch (side) {
    case 0:
      return {0, 0, 1};
    case 1:
      return {0, 0, -1};
    case 2:
      return {1, 0, 0};
    default:
      return {-1, 0, 0};
  }
}
}  // namespace

void ConnectorDoorway::OnEnable() {
  Room* own = GetComponentInParent<Room>();
  if (!own) return;
  OpenDoorway(own, side);
  // With side 2, a spacing of 28 and a room at the origin, the search is centred on (28, 0, 0).
  engine::Vector3 there = own->transform()->position() + SideDirection(side) * roomSpacing;
  // Several colliders may belong to one room; opening the same doorway again changes nothing.
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(there, 1.f, roomLayer, engine::QueryTriggerInteraction::Ignore))
    if (Room* neighbour = c->GetComponentInParent<Room>(); neighbour && neighbour != own)
      OpenDoorway(neighbour, Room::Pair(side));
}

void ConnectorDoorway::Bind() {
  engine::RegisterType<ConnectorDoorway, engine::Component>("ConnectorDoorway")
      .Field("side", &ConnectorDoorway::side)                // 0 north, 1 south, 2 east, 3 west
      .Field("roomSpacing", &ConnectorDoorway::roomSpacing)  // world units between room centres
      .Field("roomLayer", &ConnectorDoorway::roomLayer);
}

}  // namespace game
