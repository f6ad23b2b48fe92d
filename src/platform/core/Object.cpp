/*
 * Gives each object an id and a life token, the shared flag through which Ptrs learn of its death.
 * Tokens can outlive their object: TakeToken detaches one, and an offer hands it to the next
 * Object constructed on the same thread. Renew instead refreshes identity in place, and
 * PointAtCopy moves a Ptr from an original to its copy.
 */
#include "platform/core/Object.h"

#include <atomic>
#include <typeinfo>

#include "platform/core/Type.h"

namespace engine {
namespace {
std::atomic<int64_t> nextInstanceId{1};
thread_local std::shared_ptr<LifeToken> offeredToken;

std::shared_ptr<LifeToken> TokenForNewObject() {
  // Moving empties the offer, so one token serves one object.
  if (offeredToken) return std::move(offeredToken);
  return std::make_shared<LifeToken>();
}
}  // namespace

Object::Object() : life_(TokenForNewObject()), instanceId_(nextInstanceId++) { life_->object = this; }

void Object::Renew() {
  instanceId_ = nextInstanceId++;
  // A count above 1 means a Ptr to the dead object may remain; keeping its token would make that
  // Ptr read alive again.
  if (!life_ || life_.use_count() != 1) life_ = std::make_shared<LifeToken>();
  life_->object = this;
}

std::shared_ptr<LifeToken> Object::TakeToken() {
  if (life_) life_->object = nullptr;
  return std::move(life_);
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  // Empty once TakeToken has run.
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

namespace detail {
void OfferTokenToNextObject(std::shared_ptr<LifeToken> token) { offeredToken = std::move(token); }

void PtrSlot::PointAtCopy(void* slot, Object* copy) {
  auto* self = static_cast<PtrSlot*>(slot);
  const Object* original = self->object_;
  if (!copy || !original) return;
  // Only a copy of the very same type shares the original's layout.
  if (&copy->GetTypeInfo() != &original->GetTypeInfo() || typeid(*copy) != typeid(*original)) return;
  const std::ptrdiff_t offset = static_cast<const char*>(self->typed_) - reinterpret_cast<const char*>(original);
  self->typed_ = reinterpret_cast<char*>(copy) + offset;
  self->object_ = copy;
  self->token_ = copy->lifeToken();
}
}  // namespace detail

}  // namespace engine
