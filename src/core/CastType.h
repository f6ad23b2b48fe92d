// The cast types an ability can arm. Kept apart from EntityCasting so that
// ability data can name them without pulling in the casting component.
#pragma once

namespace game {

/// Stored in ability assets by value; the numbers are part of the data.
enum class CastType {
  frontalBox = 0,
  frontalBox_Small = 1,
  frontalLine = 2,
  frontalLine_Medium = 3,
  frontalLine_Long = 4,
  groundBox = 5,
  groundBox_Large = 6,
  timedGroundBox = 7,
  frontalCone = 8,
  block = 9,
  parry = 10,
  ranged = 11,
  frontalBox_Spear = 12,
  frontalBox_Wide = 13,
  grab = 14,
};

}  // namespace game
