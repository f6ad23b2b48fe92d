// Stand-in navigation agent with the real agent's interface; it never finds a
// navmesh, so it stays off the mesh until the navigation service is merged.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120.f;
  float acceleration = 8.f;
  float stoppingDistance = 0.f;
  float radius = 0.5f;
  bool isStopped = false;

  bool SetDestination(const Vector3& target) { return false; }
  void ResetPath() {}
  bool Warp(const Vector3& position) { return false; }
  bool isOnNavMesh() const { return false; }
  Vector3 velocity() const { return Vector3(0.f); }
};

}  // namespace engine
