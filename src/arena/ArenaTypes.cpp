#include "arena/ArenaTypes.h"

#include "arena/ChipPickupable.h"
#include "arena/DestroyOnTouch.h"
#include "arena/ExplosiveInteractable.h"
#include "arena/ObjectMover.h"
#include "arena/Rotator.h"
#include "arena/SimpleBumper.h"
#include "arena/SlowScaleUp.h"
#include "arena/SpawnPrefabGrid.h"
#include "arena/TimedEF.h"
#include "arena/TrapTelegraph.h"
#include "arena/TriggerEF.h"

namespace game {

void RegisterArenaTypes() {
  TimedEF::Bind();
  TriggerEF::Bind();
  TrapTelegraph::Bind();
  ExplosiveInteractable::Bind();
  SimpleBumper::Bind();
  ChipPickupable::Bind();
  SpawnPrefabGrid::Bind();
  SlowScaleUp::Bind();
  Rotator::Bind();
  ObjectMover::Bind();
  DestroyOnTouch::Bind();
}

}  // namespace game
