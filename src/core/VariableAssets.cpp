/*
 * Registers the four shared-value assets with reflection. The quoted names are the keys in stored
 * files, so changing one cuts existing assets off from their saved value, even when the C++ member
 * stays the same.
 */
#include "core/VariableAssets.h"

#include "platform/reflect/Field.h"

namespace game {

void BooleanSO::Bind() {
  engine::RegisterType<BooleanSO, engine::DataAsset>("BooleanSO").Field("Boolean", &BooleanSO::Boolean);
}

void IntSO::Bind() {
  engine::RegisterType<IntSO, engine::DataAsset>("IntSO").Field("Name", &IntSO::Name).Field("Integer", &IntSO::Integer);
}

void FloatVariableRangeSO::Bind() {
  engine::RegisterType<FloatVariableRangeSO, engine::DataAsset>("FloatVariableRangeSO")
      .Field("UseDescription", &FloatVariableRangeSO::UseDescription)
      .Field("Description", &FloatVariableRangeSO::Description)
      .Field("Value", &FloatVariableRangeSO::Value);
}

// Prefab is bound as a pointer: the asset refers to its template.
void GameObjectSO::Bind() {
  engine::RegisterType<GameObjectSO, engine::DataAsset>("GameObjectSO").Field("Prefab", &GameObjectSO::Prefab);
}

}  // namespace game
