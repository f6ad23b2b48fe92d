// Engine objects and weak references to them.
//
// Every scene object, component and data asset is an Object. Scene objects and
// components are referred to across frames only through Ptr<T>, which reads as
// null once its target is destroyed. Memory of a destroyed object is freed at
// the end of the frame, so raw pointers held inside one call chain stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;
struct TypeInfo;

/// Shared between an object and every Ptr to it; `object` is null once destroyed.
struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  /// A copy is a new object: it gets its own identity, never the original's.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// False once destroyed (possibly before its memory is freed).
  bool IsAlive() const { return life_->object != nullptr; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
  /// Unique per object for the whole run.
  int64_t GetInstanceID() const { return instanceId_; }
  /// The type of the most-derived class, bound by whatever created the object
  /// (AddComponent<T>, CreateAsset<T>, a type's factory or copy).
  const TypeInfo& GetTypeInfo() const;
  void BindType(const TypeInfo& type) { type_ = &type; }

 public:
  /// Makes every Ptr to this object read null (the scene calls it when destroying).
  void MarkDestroyedForScene() { life_->object = nullptr; }
  /// A new identity for a destroyed object's storage that is about to hold a new object: a new
  /// id, and a life token that no Ptr to the dead one shares (its own, when none is left).
  void Renew();
  /// Hands the dead object's token over, to give to the next object built in its storage (see
  /// OfferTokenToNextObject) once no Ptr holds it any more. Call it only before destruction.
  std::shared_ptr<LifeToken> TakeToken();

 private:
  std::shared_ptr<LifeToken> life_;
  int64_t instanceId_;
  const TypeInfo* type_ = nullptr;
};

namespace detail {
/// The next Object constructed on this thread takes `token` (an unshared one) instead of a new
/// one; an empty token cancels the offer.
void OfferTokenToNextObject(std::shared_ptr<LifeToken> token);

// While a hierarchy is being copied, Ptr slots created inside the copy report
// themselves so they can be pointed at the copies of their targets.
struct CloneRecorder {
  virtual void Record(void* slot, Object* target, void (*fix)(void* slot, Object* copy)) = 0;
  virtual void Forget(void* slot) = 0;
  static inline thread_local CloneRecorder* active = nullptr;
};

// The part of a Ptr that does not depend on its target's type, so a class can
// hold, copy and re-point Ptr<T> of a T it only declares. The typed pointer is
// kept beside the Object it belongs to; a copy of the target has the same
// layout, so the same distance between the two finds the copy's T.
class PtrSlot {
 public:
  /// The target as an engine object, or null when it was never set or has been destroyed.
  Object* object() const { return token_ && token_->object ? object_ : nullptr; }

 protected:
  PtrSlot() = default;
  PtrSlot(Object* object, void* typed)
      : token_(object ? object->lifeToken() : nullptr), object_(object), typed_(object ? typed : nullptr) {
    Note();
  }
  PtrSlot(const PtrSlot& o) : token_(o.token_), object_(o.object_), typed_(o.typed_) { Note(); }
  PtrSlot(PtrSlot&& o) noexcept : token_(std::move(o.token_)), object_(o.object_), typed_(o.typed_) {
    o.object_ = nullptr;
    o.typed_ = nullptr;
    Note();
  }
  ~PtrSlot() {
    if (CloneRecorder::active) CloneRecorder::active->Forget(this);
  }
  PtrSlot& operator=(const PtrSlot& o) {
    token_ = o.token_;
    object_ = o.object_;
    typed_ = o.typed_;
    Note();
    return *this;
  }
  PtrSlot& operator=(PtrSlot&& o) noexcept {
    token_ = std::move(o.token_);
    object_ = o.object_;
    typed_ = o.typed_;
    o.object_ = nullptr;
    o.typed_ = nullptr;
    Note();
    return *this;
  }
  void* typed() const { return token_ && token_->object ? typed_ : nullptr; }

 private:
  void Note() {
    if (CloneRecorder::active && object_) CloneRecorder::active->Record(this, object_, &PtrSlot::PointAtCopy);
  }
  /// Re-points the slot at `copy` when it is of the same type as the original.
  static void PointAtCopy(void* slot, Object* copy);

  std::shared_ptr<LifeToken> token_;
  Object* object_ = nullptr;
  void* typed_ = nullptr;
};
}  // namespace detail

/// Weak reference to a scene object, component or asset. Holding, copying and
/// moving one only needs T declared; setting it from a T* needs T complete.
template <class T>
class Ptr : public detail::PtrSlot {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* p)
      : PtrSlot(const_cast<Object*>(static_cast<const Object*>(p)), const_cast<void*>(static_cast<const void*>(p))) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(const Ptr<U>& o) : Ptr(static_cast<T*>(o.get())) {}
  Ptr& operator=(T* p) { return *this = Ptr(p); }
  Ptr& operator=(std::nullptr_t) { return *this = Ptr(); }

  /// The target, or null when it was never set or has been destroyed.
  T* get() const { return static_cast<T*>(typed()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
  explicit operator bool() const { return typed() != nullptr; }
  void reset() { *this = Ptr(); }

  /// Points at `object` seen as a T (`typed`, found through T's type information);
  /// for code that only declares T.
  static Ptr FromErased(Object* object, void* typed) { return object && typed ? Ptr(object, typed) : Ptr(); }

 private:
  Ptr(Object* object, void* typed) : PtrSlot(object, typed) {}
};

template <class T, class U>
bool operator==(const Ptr<T>& a, const Ptr<U>& b) {
  return a.get() == b.get();
}
template <class T, class U>
bool operator==(const Ptr<T>& a, const U* b) {
  return a.get() == b;
}
template <class T>
bool operator==(const Ptr<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}

}  // namespace engine
