#include "platform/core/Object.h"

#include <atomic>

#include "platform/core/Type.h"

namespace engine {
namespace {
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(nextInstanceId++) { life_->object = this; }

Object::Object(const Object&) : Object() {}

Object::~Object() {
  if (life_) life_->object = nullptr;
}

const TypeInfo& Object::GetTypeInfo() const {
  static const TypeInfo unbound = [] {
    TypeInfo t;
    t.name = "<unbound>";
    return t;
  }();
  return type_ ? *type_ : unbound;
}

}  // namespace engine
