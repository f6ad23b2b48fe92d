// Stand-in navigation agent.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float stoppingDistance = 0.f;
  bool isOnNavMesh = false;
};

}  // namespace engine
