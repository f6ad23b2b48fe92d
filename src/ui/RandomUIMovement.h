// RandomUIMovement: a decorative widget that drifts toward a new random point
// near where it started, once every moveDelay seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace game {

class RandomUIMovement : public engine::Component {
 public:
  engine::Vector3 randomPosition{0.f};
  float moveDelay = 1.f;
  float lerpSpeed = 1.f;
  float radius = 1.f;
  engine::Vector3 initialPos{0.f};
  float imer = 0.f;

  static void Bind();

  void Start() override;
  void FixedUpdate() override;
};

/// waveUpDown: a decorative widget that bobs up and down around where it started.
class waveUpDown : public engine::Component {
 public:
  engine::Ptr<engine::RectTransform> trans;
  float floatSpeed = 1.f;
  float yDist = 1.f;
  engine::Vector3 _startPosition{0.f};

  static void Bind();

  void Start() override;
  void Update() override;
};

}  // namespace game
