/*
 * Publishes the obstacle-avoidance enum and two navmesh components to the reflection system by
 * pairing string names with enum values and member pointers. Nothing is registered until
 * RegisterNavTypes is called. Each name is a separate literal, so renaming a C++ member leaves the
 * registered name unchanged unless the string is edited too.
 */
#include "platform/core/Type.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/reflect/Field.h"

namespace engine {

void RegisterNavTypes() {
  // The numbers are written out by hand, so a change to the enumerators' values must be repeated
  // here.
  RegisterEnum<ObstacleAvoidanceType>({{"NoObstacleAvoidance", 0},
                                       {"LowQualityObstacleAvoidance", 1},
                                       {"MedQualityObstacleAvoidance", 2},
                                       {"GoodQualityObstacleAvoidance", 3},
                                       {"HighQualityObstacleAvoidance", 4}});
  // A member left out of this chain gets no name from it, so a new setting needs its own Field
  // line.
  RegisterType<NavMeshAgent, Component>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
      .Method("ResetPath", &NavMeshAgent::ResetPath);
  // UpdateNavMesh is the only call published here; the other entries are settings.
  RegisterType<NavMeshSurface, Component>("NavMeshSurface")
      .Field("layerMask", &NavMeshSurface::layerMask)
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentClimb", &NavMeshSurface::agentClimb)
      .Field("agentSlope", &NavMeshSurface::agentSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .Field("minRegionArea", &NavMeshSurface::minRegionArea)
      .Field("tileSize", &NavMeshSurface::tileSize)  // world units, > 0
      .Field("autoUpdate", &NavMeshSurface::autoUpdate)
      .Method("UpdateNavMesh", &NavMeshSurface::UpdateNavMesh);
}

}  // namespace engine
