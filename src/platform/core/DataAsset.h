// Data assets: designer-set objects that live as long as the program and are
// shared by plain pointer (T*). Their id is their path under assets/ without
// extension ("abilities/uppercut").
#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Type.h"

namespace engine {

class DataAsset : public Object {
 public:
  DataAsset() = default;
  DataAsset(const DataAsset&) = default;
  ~DataAsset() override = default;
  std::string name;  ///< the asset id, or a name given in code

  /// Called once after the asset's fields are loaded.
  virtual void OnLoaded() {}
};

/// Creates a data asset of type T with its type bound (owned by the caller).
template <class T>
std::unique_ptr<T> CreateAsset(const std::string& name = "") {
  auto a = std::make_unique<T>();
  a->BindType(TypeOf<T>());
  a->name = name;
  return a;
}

}  // namespace engine
