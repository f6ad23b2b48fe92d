#include "services/ServiceTypes.h"

#include "services/ObjectPooler.h"
#include "services/PersistentSO.h"
#include "services/SettingsManager.h"

namespace game {

// Bases before the classes derived from them.
void RegisterServiceTypes() {
  ObjectPooler::Bind();
  PersistentSO::Bind();
  SettingsManager::Bind();
}

}  // namespace game
