#include "services/SettingsManager.h"

#include "platform/reflect/Field.h"

namespace game {

void SettingsManager::Bind() {
  engine::RegisterType<SettingsManager, engine::Component>("SettingsManager").Field("hasGore", &SettingsManager::hasGore);
}

}  // namespace game
