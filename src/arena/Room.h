// One placed room of the arena's tree: checks it is not on top of another room,
// asks its probe for the next rooms, joins its connector to its parent and
// switches on some of its traps.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class RoomGenerator;
class RoomHelper;

class Room : public engine::Component {
 public:
  enum class RoomType { Default = 0, Chip = 1, Boss = 2 };
  enum class RoomSize { Small = 0, Medium = 1, Large = 2 };

  float radius = 5.f;
  engine::Ptr<RoomHelper> helper;
  engine::Ptr<RoomGenerator> roomGenerator;
  std::vector<engine::Ptr<engine::GameObject>> smallRoomSpawnPositions;
  std::vector<engine::Ptr<engine::GameObject>> mediumRoomSpawnPositions;
  std::vector<engine::Ptr<engine::GameObject>> largeRoomSpawnPositions;
  /// One per side; side i matches index i of the spawn-position lists (sides 0/1 and 2/3 are opposite).
  std::vector<engine::Ptr<engine::GameObject>> connectors;
  int connectorEnabledToParent = 0;
  std::vector<engine::Ptr<engine::GameObject>> simpleTraps;
  std::vector<engine::Ptr<engine::GameObject>> timedTraps;
  int roomLayer = 1 << 8;
  RoomSize myRoomSize = RoomSize::Medium;
  RoomType myRoomType = RoomType::Default;
  engine::Ptr<Room> myParentRoom;
  engine::Ptr<Room> mySpawnedRoom;

  void Start() override;

  void InjectRoomGenerator(RoomGenerator* rGenerator);
  void InjectMySpawnedRoom(Room* room) { mySpawnedRoom = room; }
  void ChooseTraps();
  void InjectParentsRoom();
  void ConnectorStatus(int connectorId, bool enable);
  /// Makes `child`, placed on side `side` of this room, this room's newest child and
  /// joins the two: this room's connector on that side, the child's on the opposite one.
  void LinkChild(Room* child, int side);
  /// Its connectors are final (InjectParentsRoom has run): it asks for no more rooms.
  bool ConnectorsFinal() const { return connectorsFinal_; }

  /// Distinct solid colliders on `layerMask` touching the sphere (room bounds).
  static int CountRoomColliders(const engine::Vector3& centre, float radius, int layerMask);
  /// The side opposite side `i` (0<->1, 2<->3); other indices map to themselves.
  static int Pair(int i) { return i >= 0 && i <= 3 ? i ^ 1 : i; }

  static void Bind();

 private:
  bool connectorsFinal_ = false;
};

}  // namespace game
