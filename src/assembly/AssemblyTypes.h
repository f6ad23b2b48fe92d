// Registers the fighter assembly types.
#pragma once

namespace game {
void RegisterAssemblyTypes();
}
