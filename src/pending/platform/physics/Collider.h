// Stand-in collider: only what contact handling reads.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{0};
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

}  // namespace engine
