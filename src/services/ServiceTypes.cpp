#include "services/ServiceTypes.h"

#include "services/ApplicationFPS60.h"
#include "services/ObjectPooler.h"
#include "services/PersistentSO.h"
#include "services/SettingsManager.h"

namespace game {

// Bases before the classes derived from them.
void RegisterServiceTypes() {
  ApplicationFPS60::Bind();
  ObjectPooler::Bind();
  PersistentSO::Bind();
  SettingsManager::Bind();
}

}  // namespace game
