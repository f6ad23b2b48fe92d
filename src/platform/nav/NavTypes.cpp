#include "platform/core/Type.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavTypes() {
  RegisterType<NavMeshAgent, Component>("NavMeshAgent").Method("ResetPath", &NavMeshAgent::ResetPath);
  RegisterType<NavMeshSurface, Component>("NavMeshSurface").Method("UpdateNavMesh", &NavMeshSurface::UpdateNavMesh);
}

}  // namespace engine
