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

  /// Remembers the point asked for, so movers can be followed without a mesh.
  bool SetDestination(const Vector3& target) {
    destination_ = target;
    return false;
  }
  Vector3 destination() const { return destination_; }
  void ResetPath() {}
  bool Warp(const Vector3& position) { return false; }
  bool isOnNavMesh() const { return false; }
  Vector3 velocity() const { return Vector3(0.f); }

 private:
  Vector3 destination_{0.f};
};

}  // namespace engine
