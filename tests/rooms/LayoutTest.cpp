// Layouts grown from the shipped room templates, across seeds: rooms never
// overlap, the budgets add up, every room is joined to the first one through
// connectors and the navmesh leads from the first room into every room.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "RoomsFixture.h"
#include "arena/CombatRoom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"

using namespace engine;
using game::Room;

namespace arena_test {
namespace {

constexpr float kSpacing = 28.f;

float HalfSize(const Room* r) {
  if (r->myRoomType == Room::RoomType::Chip) return 7.f;
  return r->myRoomSize == Room::RoomSize::Large ? 12.f : 9.f;
}

std::pair<int, int> Site(const Room* r) {
  Vector3 p = r->transform()->position();
  return {int(std::lround(p.x / kSpacing)), int(std::lround(p.z / kSpacing))};
}

const std::pair<int, int> kSideStep[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

int Fights(const std::vector<Room*>& rooms) {
  int n = 0;
  for (Room* r : rooms) n += r->GetComponent<game::CombatRoom>() ? 1 : 0;
  return n;
}

class LayoutTest : public ArenaTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(LayoutTest, RoomsStandApartAddUpAndAreAllReachable) {
  LoadArena(GetParam());
  ASSERT_EQ(loadProblems, 0);
  game::RoomGenerator* gen = Generator();
  ASSERT_TRUE(gen);
  std::vector<Room*> rooms = Rooms();
  ASSERT_GE(rooms.size(), 2u) << "a layout grows past its first room";
  EXPECT_GE(Fights(rooms), 1) << "a level is won in a fight";

  // No two rooms overlap: their floors' squares are apart.
  for (size_t a = 0; a < rooms.size(); ++a)
    for (size_t b = a + 1; b < rooms.size(); ++b) {
      Vector3 d = rooms[a]->transform()->position() - rooms[b]->transform()->position();
      float reach = HalfSize(rooms[a]) + HalfSize(rooms[b]);
      EXPECT_FALSE(std::fabs(d.x) < reach && std::fabs(d.z) < reach)
          << rooms[a]->name() << " and " << rooms[b]->name() << " overlap";
    }

  // Budgets: every planned room is placed or still in its budget (removed ones were given back).
  std::map<Room::RoomType, int> placed;
  for (Room* r : rooms) placed[r->myRoomType]++;
  EXPECT_EQ(placed[Room::RoomType::Default] + gen->defaultRoomsRemainingToSpawn + placed[Room::RoomType::Chip] +
                gen->chipRoomsRemainingToSpawn + placed[Room::RoomType::Boss] + gen->bossRoomsRemainingToSpawn,
            gen->roomsRemainingToSpawn);

  // Connected through connectors: a walk over active connectors from the first room reaches every room.
  std::map<std::pair<int, int>, Room*> bySite;
  for (Room* r : rooms) bySite[Site(r)] = r;
  ASSERT_TRUE(bySite.count({0, 0}));
  std::set<Room*> seen{bySite[{0, 0}]};
  std::queue<Room*> open;
  open.push(bySite[{0, 0}]);
  auto joined = [&](Room* r, int side) {
    return side < int(r->connectors.size()) && r->connectors[side] && r->connectors[side]->activeSelf();
  };
  while (!open.empty()) {
    Room* r = open.front();
    open.pop();
    auto [x, z] = Site(r);
    for (int side = 0; side < 4; ++side) {
      auto it = bySite.find({x + kSideStep[side].first, z + kSideStep[side].second});
      if (it == bySite.end() || seen.count(it->second)) continue;
      if (joined(r, side) || joined(it->second, Room::Pair(side))) {
        seen.insert(it->second);
        open.push(it->second);
      }
    }
  }
  EXPECT_EQ(seen.size(), rooms.size()) << "rooms not joined to the first room" << [&] {
    std::string out;
    for (Room* r : rooms) {
      out += r->name() + " at " + std::to_string(Site(r).first) + "," + std::to_string(Site(r).second);
      if (r->myParentRoom)
        out += " parent " + std::to_string(Site(r->myParentRoom).first) + "," +
               std::to_string(Site(r->myParentRoom).second);
      out += " toParent " + std::to_string(r->connectorEnabledToParent) + " on:";
      for (int i = 0; i < 4; ++i)
        if (joined(r, i)) out += " " + std::to_string(i);
      out += "\n";
    }
    return out;
  }();

  // The navmesh leads from the first room into every room.
  ASSERT_TRUE(NavMesh::IsAvailable());
  for (Room* r : rooms)
    EXPECT_TRUE(NavMesh::HasPath(Vector3(0, 0, 0), r->transform()->position() + Vector3(0, 0, 2.5f)))
        << "no path to " << r->name() << " at " << Site(r).first << "," << Site(r).second;
}

INSTANTIATE_TEST_SUITE_P(Seeds, LayoutTest, ::testing::Values(1u, 2u, 3u, 5u, 7u, 11u, 17u, 23u, 42u, 64u, 99u, 1234u));

// Probes allowed a single search give up early, and on these seeds no room with a
// fight grows at all: the generator then places one beside the first free site.
class StingyLayoutTest : public LayoutTest {};

TEST_P(StingyLayoutTest, AProbeThatGivesUpEarlyStillLeavesAFightJoinedToTheStart) {
  Random::InitState(GetParam());
  ASSERT_TRUE(scenes->LoadScene(SceneManager::kArena));
  SetLevelFlowAside();
  Generator()->iterations = 1;
  testing_support::LogCapture log;
  Tick(12.f);
  std::vector<Room*> rooms = Rooms();
  ASSERT_GE(Fights(rooms), 1);
  bool placed = false;
  for (const std::string& line : log.lines()) placed |= line.find("the layout grew no fight") != std::string::npos;
  EXPECT_TRUE(placed) << "this seed grows no fight by itself";
  for (NavMeshSurface* surface : Scene::FindObjectsOfType<NavMeshSurface>()) surface->BuildNavMesh();
  for (Room* r : rooms) {
    if (r->GetComponent<game::CombatRoom>()) {
      EXPECT_TRUE(NavMesh::HasPath(Vector3(0, 0, 0), r->transform()->position() + Vector3(0, 0, 2.5f)))
          << "the player walks from the start into the fight at " << Site(r).first << "," << Site(r).second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StingyLayoutTest, ::testing::Values(0u, 5u, 8u));

TEST_F(ArenaTest, TheSameSeedGrowsTheSameLayout) {
  auto layout = [this](uint64_t seed) {
    LoadArena(seed);
    std::vector<std::pair<std::pair<int, int>, int>> out;
    for (Room* r : Rooms()) out.push_back({Site(r), int(r->myRoomType)});
    std::sort(out.begin(), out.end());
    return out;
  };
  auto a = layout(5), b = layout(5);
  EXPECT_EQ(a, b);
  EXPECT_GE(a.size(), 2u);
}

}  // namespace
}  // namespace arena_test
