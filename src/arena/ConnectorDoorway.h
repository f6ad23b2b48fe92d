// A connector that opens the doorways it joins: when switched on it hides the
// wall piece closing its own room's doorway on its side and the facing one of
// the neighbour it reaches. Doorways stay open afterwards: the neighbour's own
// connector may carry the path on.
#pragma once

#include "platform/core/Component.h"

namespace game {

class ConnectorDoorway : public engine::Component {
 public:
  /// Side of the room this connector leaves from (0/1 and 2/3 are opposite).
  int side = 0;
  /// Distance between the centres of neighbouring rooms, world units.
  float roomSpacing = 28.f;
  /// Mask of the rooms' bounding colliders.
  int roomLayer = 1 << 8;

  void OnEnable() override;

  static void Bind();
};

}  // namespace game
