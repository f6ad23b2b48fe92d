/*
 * Keeps an enabled agent in two shared places: the list of enabled agents and, when a mesh is
 * near, the crowd of the current runtime. OnEnable enters it in both, and OnDisable or the
 * destructor takes it out. SetDestination and Warp only work out mesh points and reset the path
 * state; the runtime does the planning and placing.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavRuntime.h"

namespace engine {

namespace {
detail::NavRuntime* CurrentRuntime() {
  NavMeshSurface* s = NavMeshSurface::current();
  return s && s->runtime()->hasMesh() ? s->runtime() : nullptr;
}
}  // namespace

// The crowd pointer, list index and destination keep their defaults; a copied runtime_ would make
// the copy look placed on the mesh.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o),
      speed(o.speed),
      angularSpeed(o.angularSpeed),
      acceleration(o.acceleration),
      stoppingDistance(o.stoppingDistance),
      autoBraking(o.autoBraking),
      radius(o.radius),
      height(o.height),
      baseOffset(o.baseOffset),
      updatePosition(o.updatePosition),
      updateRotation(o.updateRotation),
      isStopped(o.isStopped),
      obstacleAvoidanceType(o.obstacleAvoidanceType) {}

NavMeshAgent::~NavMeshAgent() {
  // Normally OnDisable ran already; this covers an agent freed while still listed.
  if (runtime_) runtime_->Remove(this);
  auto& list = detail::EnabledAgents();
  // The last entry fills the freed slot and learns its new index: removing A from [A, B, C] leaves
  // [C, B], with C at 0.
  if (registryIndex_ >= 0 && size_t(registryIndex_) < list.size() && list[size_t(registryIndex_)] == this) {
    list[size_t(registryIndex_)] = list.back();
    list[size_t(registryIndex_)]->registryIndex_ = registryIndex_;
    list.pop_back();
  }
}

void NavMeshAgent::OnEnable() {
  auto& list = detail::EnabledAgents();
  registryIndex_ = int(list.size());
  list.push_back(this);
  velocity_ = desiredVelocity_ = Vector3(0.f);
  if (detail::NavRuntime* rt = CurrentRuntime()) {
    // A destination survives being disabled but the crowd entry does not, so an unfinished walk
    // has to be requested again.
    if (rt->Place(this, transform()->position()) && hasPath()) rt->RequestTarget(this);
  }
}

void NavMeshAgent::OnDisable() {
  if (runtime_) runtime_->Remove(this);
  velocity_ = desiredVelocity_ = Vector3(0.f);
  auto& list = detail::EnabledAgents();
  if (registryIndex_ >= 0 && size_t(registryIndex_) < list.size() && list[size_t(registryIndex_)] == this) {
    list[size_t(registryIndex_)] = list.back();
    list[size_t(registryIndex_)]->registryIndex_ = registryIndex_;
    list.pop_back();
  }
  registryIndex_ = -1;
}

bool NavMeshAgent::isOnNavMesh() const { return runtime_ != nullptr && isActiveAndEnabled(); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!isOnNavMesh()) return false;
  Vector3 snapped;
  if (!runtime_->SnapDestination(target, &snapped)) return false;
  bool wasMoving = hasPath();
  destination_ = target;
  target_ = snapped;
  hasDestination_ = true;
  arrived_ = false;
  // An agent starting from rest gets a straight-line estimate; one already under way keeps its
  // last figure.
  if (!wasMoving) remaining_ = glm::length(snapped - transform()->position());
  runtime_->RequestTarget(this);
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  remaining_ = 0.f;
  if (runtime_) runtime_->StopMoving(this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  detail::NavRuntime* rt = runtime_ ? runtime_ : CurrentRuntime();
  if (!rt) return false;
  Vector3 nearest;
  // The transform sits baseOffset above the mesh: with an offset of 1, a position at y 3 searches
  // around y 2.
  if (!rt->FindNearest(position - Vector3(0, baseOffset, 0), detail::NavRuntime::PlacementExtents(*this), &nearest))
    return false;
  hasDestination_ = false;
  arrived_ = false;
  remaining_ = 0.f;
  Vector3 placed = nearest + Vector3(0, baseOffset, 0);
  if (!isActiveAndEnabled()) {
    transform()->SetPosition(placed);
    return true;
  }
  return rt->Place(this, placed);
}

}  // namespace engine
