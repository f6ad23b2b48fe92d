// NavMeshAgent: walks its object over the current navmesh (DetourCrowd).
//
// An enabled agent whose object is active joins the crowd of the current
// NavMeshSurface at its transform's position, snapped onto the mesh; if no mesh
// is near it stays off the mesh (isOnNavMesh false) until warped, re-enabled or
// a new mesh is swapped in. Disabling takes it out of the crowd (velocity zero).
//
// Each frame, in the engine's Animate phase (order kNavMeshAgentOrder: after
// Update and routines, before animators and LateUpdate), the crowd steps and
// every agent moves its transform to its crowd position and turns it toward its
// velocity at angularSpeed; in slow motion a step waits until a few frames have
// gathered enough game time for it. An agent without a destination steers round
// nobody: walkers avoid it, it stands. Moving the transform by hand while the
// agent is on the mesh puts the agent there (as a warp would), keeping its
// destination.
// Settings written to the fields are picked up at the next step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

namespace detail {
class NavRuntime;
}

/// Order of the agents' step within the Animate phase.
inline constexpr int kNavMeshAgentOrder = -100;

enum class ObstacleAvoidanceType { NoObstacleAvoidance = 0, LowQuality, MedQuality, GoodQuality, HighQuality };

class NavMeshAgent : public Component {
 public:
  NavMeshAgent() = default;
  /// Copies the settings; the copy joins the crowd on its own when enabled.
  NavMeshAgent(const NavMeshAgent& o);
  ~NavMeshAgent() override;

  /// Top speed in units per second.
  float speed = 3.5f;
  /// Turning speed in degrees per second.
  float angularSpeed = 120.f;
  /// Units per second squared, speeding up and braking.
  float acceleration = 8.f;
  /// The agent stops once its path to the destination is this short.
  float stoppingDistance = 0.f;
  /// Brake ahead so the agent halts at the stopping distance instead of overshooting it.
  bool autoBraking = true;
  float radius = 0.5f;
  float height = 2.f;
  /// Height of the transform above the mesh surface.
  float baseOffset = 0.f;
  bool updatePosition = true;
  bool updateRotation = true;
  /// Stops the agent where it is while true; the destination is kept.
  bool isStopped = false;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::GoodQuality;

  /// Plans a path to the mesh point nearest `target`. False (and nothing changed)
  /// when the agent is not on the mesh or no mesh point is near `target`.
  bool SetDestination(const Vector3& target);
  /// The last destination set (the requested point).
  Vector3 destination() const { return destination_; }
  /// Forgets the destination; the agent brakes to a halt.
  void ResetPath();
  /// Moves the agent and its transform to the mesh point nearest `position` and
  /// drops its path. False (nothing moved) when no mesh point is near. A disabled
  /// agent only has its transform moved; it joins there when enabled.
  bool Warp(const Vector3& position);

  /// True while enabled, active and placed on the mesh.
  bool isOnNavMesh() const;
  /// Current velocity in world units per second (zero off the mesh).
  Vector3 velocity() const { return velocity_; }
  /// Velocity the agent steers for this frame, before acceleration limits.
  Vector3 desiredVelocity() const { return desiredVelocity_; }
  /// True while the agent has a destination it has not yet reached.
  bool hasPath() const { return hasDestination_ && !arrived_; }
  /// Paths are planned within the step; kept for callers that check it.
  bool pathPending() const { return false; }
  /// Distance along the path to the destination (straight-line once arrived or while planning).
  float remainingDistance() const { return remaining_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::NavRuntime;

  detail::NavRuntime* runtime_ = nullptr;  // the crowd it is in, null when off the mesh
  int crowdIndex_ = -1;
  int registryIndex_ = -1;
  Vector3 destination_{0.f};
  Vector3 target_{0.f};  // destination_ snapped onto the mesh
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool appliedStopped_ = false;
  Vector3 placedAt_{0.f};  // transform position the agent last wrote or was placed at
  Vector3 velocity_{0.f};
  Vector3 desiredVelocity_{0.f};
  float remaining_ = 0.f;
};

/// Registers NavMeshAgent and NavMeshSurface by name for data files.
void RegisterNavTypes();

}  // namespace engine
