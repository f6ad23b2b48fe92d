// The shipped arena grown over a few seeds: its rooms carry real traps in their
// trap slots (some switched on), props in their prop slots, chips in the chip
// room, and no hazard sits on an enemy spawn point.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "RoomsFixture.h"
#include "arena/ChipPickupable.h"
#include "arena/ExplosiveInteractable.h"
#include "arena/SimpleBumper.h"
#include "arena/SpawnPrefabGrid.h"
#include "arena/Spawner.h"
#include "arena/TimedEF.h"
#include "arena/TriggerEF.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace engine;
using game::Room;

namespace arena_test {
namespace {

template <class T>
int CountActiveBelow(Transform* root) {
  int n = 0;
  for (T* c : root->gameObject()->GetComponentsInChildren<T>())
    if (c->gameObject()->activeInHierarchy()) ++n;
  return n;
}

TEST_F(ArenaTest, GrownRoomsCarrySwitchedOnTrapsPropsAndChips) {
  int trapsOn = 0, props = 0, chips = 0, chipRooms = 0, decoration = 0;
  for (uint64_t seed : {3u, 42u}) {
    LoadArena(seed);
    ASSERT_EQ(loadProblems, 0);
    for (Room* room : Rooms()) {
      // Every slot holds its trap, switched on or not; only an active slot's trap runs.
      for (const auto& slot : room->simpleTraps) {
        ASSERT_TRUE(slot);
        ASSERT_TRUE(slot->GetComponentInChildren<game::TriggerEF>(true)) << room->name() << " " << slot->name;
        if (slot->activeInHierarchy()) ++trapsOn;
      }
      for (const auto& slot : room->timedTraps) {
        ASSERT_TRUE(slot);
        ASSERT_TRUE(slot->GetComponentInChildren<game::TimedEF>(true)) << room->name() << " " << slot->name;
        if (slot->activeInHierarchy()) ++trapsOn;
      }
      Transform* furniture = room->transform()->Find("Props");
      ASSERT_TRUE(furniture) << room->name();
      props +=
          CountActiveBelow<game::ExplosiveInteractable>(furniture) + CountActiveBelow<game::SimpleBumper>(furniture);
      decoration += CountActiveBelow<game::SpawnPrefabGrid>(furniture);
      if (room->myRoomType == Room::RoomType::Chip) {
        ++chipRooms;
        chips += CountActiveBelow<game::ChipPickupable>(furniture);
      }
      // A hazard is never under an enemy's spawn point.
      GameObject* go = room->gameObject();
      std::vector<Transform*> hazards;
      for (auto* t : go->GetComponentsInChildren<game::TimedEF>(true)) hazards.push_back(t->transform());
      for (auto* t : go->GetComponentsInChildren<game::TriggerEF>(true)) hazards.push_back(t->transform());
      if (auto* spawner = go->GetComponentInChildren<game::Spawner>())
        for (const auto& point : spawner->Spawnpoints)
          for (Transform* hazard : hazards) {
            Vector3 d = hazard->position() - point->transform()->position();
            d.y = 0.f;
            EXPECT_GT(glm::length(d), 2.f)
                << room->name() << ": " << hazard->gameObject()->name << " by " << point->name;
          }
    }
  }
  EXPECT_GT(trapsOn, 0);
  EXPECT_GT(props, 0);
  EXPECT_GT(decoration, 0);
  if (chipRooms > 0) {
    EXPECT_GE(chips, 3 * chipRooms) << "each chip room offers its three chips";
  }
}

}  // namespace
}  // namespace arena_test
