// Run-time type information: a name, a base type, a factory, a copy function,
// which frame callbacks a component type overrides, and the methods that data
// can call by name (animation events, delayed calls, response lists,
// SendMessage). Field reflection extends TypeInfo::fields.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Component;
class Collider;
struct Collision;

/// The argument a named method receives: none, int, float, Vector3, string or an object.
using MethodArg = std::variant<std::monostate, int, float, Vector3, std::string, Object*>;

enum class ArgKind { None, Int, Float, Vector3, String, Object };

/// One method that can be called by name. Returns false when the argument does not fit.
struct MethodInfo {
  std::string name;
  ArgKind kind = ArgKind::None;
  std::function<bool(Object& self, const MethodArg& arg)> invoke;
};

/// What designers may set in a field: a number's range, or a list's most elements.
/// Declared with the field so every count that sizes an allocation has a ceiling.
struct FieldLimit {
  double min = 0;
  double max = 0;
};

/// Base of reflected field descriptors (filled in by the reflection service).
struct FieldInfo {
  std::string name;
  std::optional<FieldLimit> limit;
  virtual ~FieldInfo() = default;
};

struct TypeInfo {
  std::string name;  ///< registered name, or the C++ name until registered
  const TypeInfo* base = nullptr;
  bool registered = false;
  bool isComponent = false;
  bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;
  /// Overrides any OnTrigger* / OnCollision* handler: only such components hear physics events.
  bool hasTriggerEvents = false, hasCollisionEvents = false;
  std::function<std::unique_ptr<Object>()> create;              ///< null for abstract types
  std::function<std::unique_ptr<Object>(const Object&)> clone;  ///< null when not copyable
  /// The same copy built in `storage`, kept from a destroyed object of this very type, and the
  /// way to give such storage back to the heap; null when the type allocates its own way.
  Object* (*cloneInto)(void* storage, const Object&) = nullptr;
  void (*freeStorage)(void* storage) = nullptr;
  /// The object seen as this type, or null when it is none; lets code that only
  /// declares a class point a Ptr of it at an object.
  void* (*cast)(Object*) = nullptr;
  std::map<std::string, MethodInfo, std::less<>> methods;  // looked up by a view: a call by a literal copies no name
  std::vector<std::unique_ptr<FieldInfo>> fields;  ///< this class's own fields, in order

  /// Finds a method on this type or its bases.
  const MethodInfo* FindMethod(std::string_view method) const;
  /// True when this is `other` or derives from it.
  bool IsA(const TypeInfo& other) const;
};

namespace detail {
std::string Demangle(const char* mangled);
void RegisterTypeName(TypeInfo& info, const std::string& name);
void DestroyComponentForReplacement(Component*);
/// Adds a field descriptor, replacing one of the same name (registration may run more than once).
void AddField(std::vector<std::unique_ptr<FieldInfo>>& fields, std::unique_ptr<FieldInfo> field);
/// Builds the descriptor of a reflected member; defined in platform/reflect/Field.h, which
/// every file that declares fields includes.
template <class C, class M>
std::unique_ptr<FieldInfo> MakeField(const std::string& name, M C::*member);

template <class T>
void FillTypeInfo(TypeInfo& info);

/// The storage of T's TypeInfo; T need only be declared. TypeOf<T>() fills it.
template <class T>
TypeInfo& TypeSlot() {
  static TypeInfo info;
  return info;
}

template <class T>
constexpr bool kIsComponent = std::is_base_of_v<Component, T>;
}  // namespace detail

/// The single TypeInfo of T (filled on first use).
template <class T>
TypeInfo& TypeOf() {
  static TypeInfo& info = (detail::FillTypeInfo<T>(detail::TypeSlot<T>()), detail::TypeSlot<T>());
  return info;
}

/// `o` as a T when it is one, found through T's type information, so code that
/// only declares T (a class of a library built above it) can point a Ptr at it.
template <class T>
Ptr<T> PtrByType(Object* o) {
  const TypeInfo& type = detail::TypeSlot<T>();
  return Ptr<T>::FromErased(o, o && type.cast ? type.cast(o) : nullptr);
}

/// Looks a type up by its registered name; null when unknown.
const TypeInfo* FindType(const std::string& name);
/// Every registered type, in registration order.
const std::vector<TypeInfo*>& AllTypes();

/// Fluent registration: `RegisterType<AIStats, EntityStats>("AIStats").Method("Normalize", &AIStats::Normalize);`
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeInfo& info() { return info_; }

  TypeBuilder& Method(const std::string& name, void (T::*fn)()) {
    Add(name, ArgKind::None, [fn](Object& o, const MethodArg&) {
      (static_cast<T&>(o).*fn)();
      return true;
    });
    return *this;
  }
  TypeBuilder& Method(const std::string& name, void (T::*fn)(int)) {
    Add(name, ArgKind::Int, [fn](Object& o, const MethodArg& a) {
      if (auto* i = std::get_if<int>(&a)) return (static_cast<T&>(o).*fn)(*i), true;
      if (auto* f = std::get_if<float>(&a)) return (static_cast<T&>(o).*fn)(int(*f)), true;
      if (std::holds_alternative<std::monostate>(a)) return (static_cast<T&>(o).*fn)(0), true;
      return false;
    });
    return *this;
  }
  /// A flag taken from data as a number (0 false, anything else true).
  TypeBuilder& Method(const std::string& name, void (T::*fn)(bool)) {
    Add(name, ArgKind::Int, [fn](Object& o, const MethodArg& a) {
      if (auto* i = std::get_if<int>(&a)) return (static_cast<T&>(o).*fn)(*i != 0), true;
      if (auto* f = std::get_if<float>(&a)) return (static_cast<T&>(o).*fn)(*f != 0.f), true;
      if (std::holds_alternative<std::monostate>(a)) return (static_cast<T&>(o).*fn)(false), true;
      return false;
    });
    return *this;
  }
  TypeBuilder& Method(const std::string& name, void (T::*fn)(float)) {
    Add(name, ArgKind::Float, [fn](Object& o, const MethodArg& a) {
      if (auto* f = std::get_if<float>(&a)) return (static_cast<T&>(o).*fn)(*f), true;
      if (auto* i = std::get_if<int>(&a)) return (static_cast<T&>(o).*fn)(float(*i)), true;
      if (std::holds_alternative<std::monostate>(a)) return (static_cast<T&>(o).*fn)(0.f), true;
      return false;
    });
    return *this;
  }
  TypeBuilder& Method(const std::string& name, void (T::*fn)(Vector3)) {
    Add(name, ArgKind::Vector3, [fn](Object& o, const MethodArg& a) {
      if (auto* v = std::get_if<Vector3>(&a)) return (static_cast<T&>(o).*fn)(*v), true;
      if (std::holds_alternative<std::monostate>(a)) return (static_cast<T&>(o).*fn)(Vector3(0)), true;
      return false;
    });
    return *this;
  }
  TypeBuilder& Method(const std::string& name, void (T::*fn)(const std::string&)) {
    Add(name, ArgKind::String, [fn](Object& o, const MethodArg& a) {
      if (auto* s = std::get_if<std::string>(&a)) return (static_cast<T&>(o).*fn)(*s), true;
      if (std::holds_alternative<std::monostate>(a)) return (static_cast<T&>(o).*fn)(std::string()), true;
      return false;
    });
    return *this;
  }
  /// Declares a reflected field; declare them in the class's order (that order is the saved order).
  template <class C, class M>
  TypeBuilder& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    detail::AddField(info_.fields, detail::MakeField<C, M>(name, member));
    return *this;
  }
  /// A field whose value (a number) or element count (a list) must stay within `limit`.
  template <class C, class M>
  TypeBuilder& Field(const std::string& name, M C::*member, FieldLimit limit) {
    static_assert(std::is_base_of_v<C, T>);
    auto field = detail::MakeField<C, M>(name, member);
    field->limit = limit;
    detail::AddField(info_.fields, std::move(field));
    return *this;
  }

  /// A method taking an object (a scene object, component or asset) of type U.
  template <class U>
  TypeBuilder& Method(const std::string& name, void (T::*fn)(U*)) {
    Add(name, ArgKind::Object, [fn](Object& o, const MethodArg& a) {
      if (std::holds_alternative<std::monostate>(a)) return (static_cast<T&>(o).*fn)(nullptr), true;
      auto* obj = std::get_if<Object*>(&a);
      if (!obj) return false;
      U* u = *obj ? dynamic_cast<U*>(*obj) : nullptr;
      if (*obj && !u) return false;
      (static_cast<T&>(o).*fn)(u);
      return true;
    });
    return *this;
  }

 private:
  void Add(const std::string& name, ArgKind kind, std::function<bool(Object&, const MethodArg&)> fn) {
    info_.methods[name] = MethodInfo{name, kind, std::move(fn)};
  }
  TypeInfo& info_;
};

/// Registers T under `name`, deriving from Base (use Component, DataAsset or a game class).
template <class T, class Base>
TypeBuilder<T> RegisterType(const std::string& name) {
  static_assert(std::is_base_of_v<Base, T>);
  TypeInfo& info = TypeOf<T>();
  if constexpr (!std::is_same_v<T, Base>) info.base = &TypeOf<Base>();
  detail::RegisterTypeName(info, name);
  return TypeBuilder<T>(info);
}

/// Calls a named method on an object; false (and nothing called) when it has none that fits.
bool CallMethod(Object& target, const std::string& method, const MethodArg& arg = {});

namespace detail {
// A frame callback counts as overridden when T's `&T::Update` no longer names
// Component's own declaration. Lifecycle overrides must therefore be public.
template <class T>
void FillTypeInfo(TypeInfo& info) {
  info.name = Demangle(typeid(T).name());
  info.isComponent = kIsComponent<T>;
  if constexpr (kIsComponent<T>) {
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    using TriggerHandler = void (Component::*)(Collider*);
    using CollisionHandler = void (Component::*)(const Collision&);
    info.hasTriggerEvents = !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHandler> ||
                            !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHandler> ||
                            !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHandler>;
    info.hasCollisionEvents = !std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHandler> ||
                              !std::is_same_v<decltype(&T::OnCollisionStay), CollisionHandler> ||
                              !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHandler>;
  }
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.create = [] {
      auto obj = std::unique_ptr<Object>(new T());
      obj->BindType(TypeOf<T>());
      return obj;
    };
  }
  if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
    info.clone = [](const Object& o) {
      auto obj = std::unique_ptr<Object>(new T(static_cast<const T&>(o)));
      obj->BindType(TypeOf<T>());
      return obj;
    };
    if constexpr (!requires { T::operator new(std::size_t{}); }) {
      info.cloneInto = [](void* storage, const Object& o) -> Object* {
        T* obj = ::new (storage) T(static_cast<const T&>(o));
        obj->BindType(TypeOf<T>());
        return obj;
      };
      // What `new T` took, given back the way std::allocator gives it (size and alignment alike).
      info.freeStorage = [](void* storage) { std::allocator<T>().deallocate(static_cast<T*>(storage), 1); };
    }
  }
  if constexpr (std::is_base_of_v<Object, T>) info.cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
}
}  // namespace detail

}  // namespace engine
