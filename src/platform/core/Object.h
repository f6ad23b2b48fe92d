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

 private:
  std::shared_ptr<LifeToken> life_;
  int64_t instanceId_;
  const TypeInfo* type_ = nullptr;
};

namespace detail {
// While a hierarchy is being copied, Ptr slots created inside the copy report
// themselves so they can be pointed at the copies of their targets.
struct CloneRecorder {
  virtual void Record(void* slot, Object* target, void (*fix)(void* slot, Object* copy)) = 0;
  virtual void Forget(void* slot) = 0;
  static inline thread_local CloneRecorder* active = nullptr;
};
}  // namespace detail

/// Weak reference to a scene object, component or asset.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* p) : token_(p ? static_cast<const Object*>(p)->lifeToken() : nullptr), ptr_(p) { Note(); }
  Ptr(const Ptr& o) : token_(o.token_), ptr_(o.ptr_) { Note(); }
  Ptr(Ptr&& o) noexcept : token_(std::move(o.token_)), ptr_(o.ptr_) {
    o.ptr_ = nullptr;
    Note();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(const Ptr<U>& o) : Ptr(static_cast<T*>(o.get())) {}
  ~Ptr() {
    if (detail::CloneRecorder::active) detail::CloneRecorder::active->Forget(this);
  }
  Ptr& operator=(const Ptr& o) {
    token_ = o.token_;
    ptr_ = o.ptr_;
    Note();
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    token_ = std::move(o.token_);
    ptr_ = o.ptr_;
    o.ptr_ = nullptr;
    Note();
    return *this;
  }
  Ptr& operator=(T* p) { return *this = Ptr(p); }
  Ptr& operator=(std::nullptr_t) { return *this = Ptr(); }

  /// The target, or null when it was never set or has been destroyed.
  T* get() const { return token_ && token_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ptr(); }

 private:
  void Note() {
    if (detail::CloneRecorder::active && ptr_)
      detail::CloneRecorder::active->Record(this, const_cast<Object*>(static_cast<const Object*>(ptr_)),
                                            &Ptr::Fix);
  }
  static void Fix(void* slot, Object* copy);

  std::shared_ptr<LifeToken> token_;
  T* ptr_ = nullptr;
};

template <class T>
void Ptr<T>::Fix(void* slot, Object* copy) {
  auto* self = static_cast<Ptr<T>*>(slot);
  T* target = dynamic_cast<T*>(copy);
  if (!target) return;
  self->token_ = static_cast<const Object*>(target)->lifeToken();
  self->ptr_ = target;
}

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
