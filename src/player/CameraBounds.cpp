#include "player/CameraBounds.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void CameraBounds::LateUpdate() {
  engine::Vector3 p = transform()->position();
  p.x = std::clamp(p.x, minPosition.x, std::max(minPosition.x, maxPosition.x));
  p.z = std::clamp(p.z, minPosition.y, std::max(minPosition.y, maxPosition.y));
  transform()->SetPosition(p);
}

void CameraBounds::Bind() {
  engine::RegisterType<CameraBounds, engine::Component>("CameraBounds")
      .Field("minPosition", &CameraBounds::minPosition)   // metres, x and z of the rig
      .Field("maxPosition", &CameraBounds::maxPosition);  // metres, at least minPosition
}

}  // namespace game
