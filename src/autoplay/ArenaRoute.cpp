#include "autoplay/ArenaRoute.h"

#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "arena/CombatRoom.h"
#include "arena/Room.h"
#include "arena/Spawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace game {

using namespace engine;

namespace {

// Half the width of a room's floor inside its walls, in metres: nearer the
// centre than this on both axes, the player stands in the room proper and can
// walk to any of its doorways in a straight line.
constexpr float kInsideHalfWidth = 6.5f;
// How far off the line through two rooms' doorways the player may stray and
// still walk straight at the next room (the bridges are about 4 m wide).
constexpr float kOnLine = 0.8f;
// How far ahead along that line the player aims while drawing back onto it.
constexpr float kLeadIn = 2.f;

Vector3 Ground(Vector3 v) { return {v.x, 0.f, v.z}; }

Vector3 Centre(Room* room) { return Ground(room->transform()->position()); }

// A combat room that still has a fight in it for a player walking in.
bool FightAhead(Room* room) {
  auto* combat = room->GetComponent<CombatRoom>();
  return combat && !combat->triggered && combat->mySpawner && combat->mySpawner->killsToPass > 0;
}

}  // namespace

std::optional<Vector3> NextArenaWaypoint(Vector3 me) {
  me = Ground(me);
  std::vector<Room*> rooms = Scene::FindObjectsOfType<Room>();
  if (rooms.empty()) return std::nullopt;
  const int n = int(rooms.size());
  std::map<Room*, int> index;
  for (int i = 0; i < n; ++i) index[rooms[i]] = i;
  // A room and its parent are joined by the connector switched on between them.
  std::vector<std::vector<int>> joined(n);
  for (int i = 0; i < n; ++i) {
    auto parent = index.find(rooms[i]->myParentRoom.get());
    if (parent == index.end() || parent->second == i) continue;
    joined[i].push_back(parent->second);
    joined[parent->second].push_back(i);
  }
  int here = 0;
  for (int i = 1; i < n; ++i)
    if (glm::length(Centre(rooms[i]) - me) < glm::length(Centre(rooms[here]) - me)) here = i;

  // Breadth first: the fight fewest rooms away.
  std::vector<int> cameFrom(n, -1);
  std::deque<int> open{here};
  cameFrom[here] = here;
  int goal = -1;
  while (!open.empty() && goal < 0) {
    int at = open.front();
    open.pop_front();
    if (FightAhead(rooms[at])) {
      goal = at;
      break;
    }
    for (int next : joined[at])
      if (cameFrom[next] < 0) cameFrom[next] = at, open.push_back(next);
  }
  if (goal < 0) return std::nullopt;
  const Vector3 a = Centre(rooms[here]);
  if (goal == here) return a;
  int step = goal;
  while (cameFrom[step] != here) step = cameFrom[step];
  const Vector3 b = Centre(rooms[step]);

  // Doorways face each other on the line through both centres: get onto that
  // line inside the room, then follow it across the bridge.
  Vector3 axis = b - a;
  if (glm::length(axis) < 1e-3f) return b;
  axis = glm::normalize(axis);
  const Vector3 rel = me - a;
  const float along = glm::dot(rel, axis);
  const float offLine = glm::length(rel - axis * along);
  if (offLine <= kOnLine) return b;
  const bool inside = std::abs(rel.x) < kInsideHalfWidth && std::abs(rel.z) < kInsideHalfWidth;
  if (inside) return a + axis * (along + kLeadIn);
  return a;  // in a doorway or on the bridge behind: into the room first
}

}  // namespace game
