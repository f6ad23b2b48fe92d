// Stand-in colliders with the real colliders' authored fields; contacts are
// delivered by hand (OnTriggerEnter/Stay) until the physics service is merged.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{0.f};
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1.f};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;
};

}  // namespace engine
