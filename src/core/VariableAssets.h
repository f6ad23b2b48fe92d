// Variable assets: data assets that hold one value each and are shared by
// reference between components and scenes. Their field names are also the keys
// under which their files store them.
#pragma once

#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/Prefab.h"

namespace game {

/// A shared flag (gore on, high quality, tutorial done, ...).
class BooleanSO : public engine::DataAsset {
 public:
  static void Bind();

  bool Boolean = false;
};

/// A shared integer (level counter, selected character, ...). `Name` is a designer label.
class IntSO : public engine::DataAsset {
 public:
  static void Bind();

  std::string Name;
  int Integer = 0;
};

/// A shared float (volumes, brightness offset). The description is a designer note.
class FloatVariableRangeSO : public engine::DataAsset {
 public:
  static void Bind();

  bool UseDescription = false;
  std::string Description;
  float Value = 0.f;
};

/// Names one template object; a pooled object is keyed by this `Prefab`.
class GameObjectSO : public engine::DataAsset {
 public:
  static void Bind();

  engine::Prefab* Prefab = nullptr;
};

}  // namespace game
