// A room's probe: moves to candidate neighbour sites, tests them for other
// rooms and places the room's children there.
#pragma once

#include "arena/Room.h"
#include "platform/core/Component.h"

namespace game {

class RoomHelper : public engine::Component {
 public:
  engine::Ptr<Room> myRoom;
  int roomLayer = 1 << 8;
  float radius = 0.f;
  int roomsToSpawn = 0;
  int iterationCount = 0;

  void KickMeOff(Room::RoomType roomType, Room::RoomSize roomSize);

  static void Bind();

 private:
  engine::Routine SearchForSpace(Room::RoomType roomType, Room::RoomSize roomSize);
  /// Moves the probe to a random entry of `size`'s list; false when the list is empty.
  bool MoveToCandidate(Room::RoomSize size, int& ranPos);
  void Deactivate();
  /// The side the probe stands on now. Searches of one probe share its position,
  /// so another search may have moved it during this one's wait: the room is
  /// placed where the probe is, and must be joined on that side.
  int SiteIndex(Room::RoomSize size, int ranPos) const;
  void Link(Room* child, int ranPos);
};

}  // namespace game
