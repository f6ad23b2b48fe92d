// Slides scenery along its own right axis and snaps it back to its start after a distance.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class ObjectMover : public engine::Component {
 public:
  static void Bind();

  float moveSpeed = 10.0f;
  engine::Vector3 initialPos{0.f};
  float limitPos = 100.0f;
  bool positiveX = false;

  void Start() override;
  void Update() override;
};

}  // namespace game
