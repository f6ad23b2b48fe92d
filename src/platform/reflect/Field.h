// Field reflection: one declaration per field drives JSON loading and saving,
// the persisted form of data assets and prefab instantiation.
//
//   RegisterType<IntSO, DataAsset>("IntSO").Field("Name", &IntSO::Name).Field("Integer", &IntSO::Integer);
//   RegisterEnum<GameStateManager::GameState>({{"Start", 0}, {"Play", 1}, {"End", 2}});
//   RegisterRecord<ObjectPooler::Pool>("Pool").Field("prefab", &Pool::prefab).Field("size", &Pool::size);
//
// Supported member types: bool, int, float, std::string, Vector2, Vector3,
// Quaternion, Color, enums (by name), std::vector of any of these (of Flag for bools), T* to a data
// asset or Prefab* (by asset id), Ptr<T> to a scene object or component (by
// path), registered plain records, and engine::Response<...> lists.
// This header holds no JSON: the codecs' JSON side lives in Json.cpp.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Flag.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Response.h"
#include "platform/core/Type.h"

namespace engine {

class Prefab;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Quaternion,
  Color,
  Enum,
  List,
  AssetRef,
  PrefabRef,
  ObjectRef,
  Record,
  Response
};

/// How one member type is read and written; the value is reached through a void*.
struct Codec {
  explicit Codec(FieldKind k) : kind(k) {}
  virtual ~Codec() = default;
  FieldKind kind;
};

using EnumTable = std::vector<std::pair<std::string, int>>;

struct EnumCodec : Codec {
  EnumCodec() : Codec(FieldKind::Enum) {}
  virtual const EnumTable& names() const = 0;
  virtual int Get(const void* v) const = 0;
  virtual void Set(void* v, int value) const = 0;
};

struct ListCodec : Codec {
  explicit ListCodec(const Codec& e) : Codec(FieldKind::List), element(e) {}
  const Codec& element;
  virtual size_t Size(const void* v) const = 0;
  virtual void Resize(void* v, size_t n) const = 0;
  virtual void* At(void* v, size_t i) const = 0;
  virtual const void* At(const void* v, size_t i) const = 0;
};

/// A T* to a data asset (T derives from DataAsset).
struct AssetRefCodec : Codec {
  AssetRefCodec() : Codec(FieldKind::AssetRef) {}
  virtual const TypeInfo& target() const = 0;
  virtual Object* Get(const void* v) const = 0;
  virtual bool Set(void* v, Object* asset) const = 0;  ///< false when the asset is not a T
};

/// An engine::Prefab*.
struct PrefabRefCodec : Codec {
  PrefabRefCodec() : Codec(FieldKind::PrefabRef) {}
  Prefab* Get(const void* v) const { return *static_cast<Prefab* const*>(v); }
  void Set(void* v, Prefab* p) const { *static_cast<Prefab**>(v) = p; }
};

/// A Ptr<T> to a scene object, transform or component.
struct ObjectRefCodec : Codec {
  ObjectRefCodec() : Codec(FieldKind::ObjectRef) {}
  virtual const TypeInfo& target() const = 0;
  virtual Object* Get(const void* v) const = 0;
  virtual bool Set(void* v, Object* o) const = 0;  ///< false when `o` is not a T
};

/// A plain struct (not an Object) with its own registered fields.
struct RecordInfo {
  std::string name;
  std::vector<std::unique_ptr<FieldInfo>> fields;
};

struct RecordCodec : Codec {
  explicit RecordCodec(const RecordInfo& r) : Codec(FieldKind::Record), record(r) {}
  const RecordInfo& record;
};

/// A Response<Args...>; `eventArgs` is the number of arguments its event passes (0 or 1).
struct ResponseCodec : Codec {
  explicit ResponseCodec(int n) : Codec(FieldKind::Response), eventArgs(n) {}
  int eventArgs;
  virtual std::vector<PersistentCall>& Calls(void* v) const = 0;
  virtual const std::vector<PersistentCall>& Calls(const void* v) const = 0;
};

/// A reflected member: its name, codec and how to reach it inside its owner.
struct Field : FieldInfo {
  const Codec* codec = nullptr;
  /// The member inside `owner`, which points at the declaring class.
  virtual void* Address(void* owner) const = 0;
  /// The declaring class's part of `o` (null when the declaring class is no Object).
  virtual void* OwnerOf(Object& o) const = 0;
  const void* Address(const void* owner) const { return Address(const_cast<void*>(owner)); }
  const void* OwnerOf(const Object& o) const { return OwnerOf(const_cast<Object&>(o)); }
};

// ---------------------------------------------------------------------------
// Enum names and records

template <class E>
EnumTable& EnumNames() {
  static EnumTable table;
  return table;
}

/// Names the values of an enum so data can write them by name.
template <class E>
void RegisterEnum(EnumTable names) {
  static_assert(std::is_enum_v<E>);
  EnumNames<E>() = std::move(names);
}

template <class R>
RecordInfo& RecordOf() {
  static RecordInfo info{detail::Demangle(typeid(R).name()), {}};
  return info;
}

template <class R>
class RecordBuilder {
 public:
  template <class C, class M>
  RecordBuilder& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, R> || std::is_same_v<C, R>);
    detail::AddField(RecordOf<R>().fields, detail::MakeField<C, M>(name, member));
    return *this;
  }
  /// A field whose value (a number) or element count (a list) must stay within `limit`.
  template <class C, class M>
  RecordBuilder& Field(const std::string& name, M C::*member, FieldLimit limit) {
    static_assert(std::is_base_of_v<C, R> || std::is_same_v<C, R>);
    auto field = detail::MakeField<C, M>(name, member);
    field->limit = limit;
    detail::AddField(RecordOf<R>().fields, std::move(field));
    return *this;
  }
};

/// Declares the fields of a plain struct that components and assets hold (lists of records, nested settings).
template <class R>
RecordBuilder<R> RegisterRecord(const std::string& name) {
  RecordOf<R>().name = name;
  return {};
}

// ---------------------------------------------------------------------------
// Codec selection

namespace detail {

const Codec& ScalarCodec(FieldKind kind);
const PrefabRefCodec& ThePrefabRefCodec();

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsPtr : std::false_type {};
template <class T>
struct IsPtr<Ptr<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsResponse : std::false_type {};
template <class... Args>
struct IsResponse<Response<Args...>> : std::true_type {
  static constexpr int count = int(sizeof...(Args));
};

template <class E>
struct EnumCodecOf final : EnumCodec {
  const EnumTable& names() const override { return EnumNames<E>(); }
  int Get(const void* v) const override { return int(*static_cast<const E*>(v)); }
  void Set(void* v, int value) const override { *static_cast<E*>(v) = E(value); }
};

template <class T>
const Codec& CodecFor();

template <class V>
struct ListCodecOf final : ListCodec {
  ListCodecOf() : ListCodec(CodecFor<typename V::value_type>()) {}
  size_t Size(const void* v) const override { return static_cast<const V*>(v)->size(); }
  void Resize(void* v, size_t n) const override { static_cast<V*>(v)->resize(n); }
  void* At(void* v, size_t i) const override { return &(*static_cast<V*>(v))[i]; }
  const void* At(const void* v, size_t i) const override { return &(*static_cast<const V*>(v))[i]; }
};

template <class T>
struct AssetRefCodecOf final : AssetRefCodec {
  const TypeInfo& target() const override { return TypeOf<T>(); }
  Object* Get(const void* v) const override { return *static_cast<T* const*>(v); }
  bool Set(void* v, Object* asset) const override {
    T* t = asset ? dynamic_cast<T*>(asset) : nullptr;
    if (asset && !t) return false;
    *static_cast<T**>(v) = t;
    return true;
  }
};

// Only declares T: a class may reflect a reference to a type of a library built above it.
template <class T>
struct ObjectRefCodecOf final : ObjectRefCodec {
  const TypeInfo& target() const override { return detail::TypeSlot<T>(); }
  Object* Get(const void* v) const override { return static_cast<const Ptr<T>*>(v)->object(); }
  bool Set(void* v, Object* o) const override {
    const TypeInfo& type = detail::TypeSlot<T>();
    void* t = o && type.cast ? type.cast(o) : nullptr;
    if (o && !t) return false;
    *static_cast<Ptr<T>*>(v) = Ptr<T>::FromErased(o, t);
    return true;
  }
};

template <class R>
struct ResponseCodecOf final : ResponseCodec {
  ResponseCodecOf() : ResponseCodec(IsResponse<R>::count) {}
  std::vector<PersistentCall>& Calls(void* v) const override { return static_cast<R*>(v)->persistentCalls; }
  const std::vector<PersistentCall>& Calls(const void* v) const override {
    return static_cast<const R*>(v)->persistentCalls;
  }
};

template <class T>
const Codec& CodecFor() {
  if constexpr (std::is_same_v<T, bool>) {
    return ScalarCodec(FieldKind::Bool);
  } else if constexpr (std::is_same_v<T, Flag>) {
    static_assert(std::is_standard_layout_v<Flag>, "a Flag is read through a pointer to its bool");
    return ScalarCodec(FieldKind::Bool);
  } else if constexpr (std::is_same_v<T, int>) {
    return ScalarCodec(FieldKind::Int);
  } else if constexpr (std::is_same_v<T, float>) {
    return ScalarCodec(FieldKind::Float);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ScalarCodec(FieldKind::String);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return ScalarCodec(FieldKind::Vector2);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return ScalarCodec(FieldKind::Vector3);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return ScalarCodec(FieldKind::Quaternion);
  } else if constexpr (std::is_same_v<T, Color>) {
    return ScalarCodec(FieldKind::Color);
  } else if constexpr (std::is_enum_v<T>) {
    static const EnumCodecOf<T> codec;
    return codec;
  } else if constexpr (IsVector<T>::value) {
    static const ListCodecOf<T> codec;
    return codec;
  } else if constexpr (std::is_same_v<T, Prefab*>) {
    return ThePrefabRefCodec();
  } else if constexpr (std::is_pointer_v<T>) {
    using Target = std::remove_pointer_t<T>;
    static_assert(std::is_base_of_v<DataAsset, Target>, "a raw pointer field must point at a data asset");
    static const AssetRefCodecOf<Target> codec;
    return codec;
  } else if constexpr (IsPtr<T>::value) {
    static const ObjectRefCodecOf<typename IsPtr<T>::Target> codec;
    return codec;
  } else if constexpr (IsResponse<T>::value) {
    static_assert(IsResponse<T>::count <= 1, "response lists pass at most one argument");
    static const ResponseCodecOf<T> codec;
    return codec;
  } else {
    static_assert(std::is_class_v<T> && !std::is_base_of_v<Object, T>,
                  "unsupported field type: register it with RegisterRecord or use a supported type");
    static const RecordCodec codec(RecordOf<T>());
    return codec;
  }
}

template <class C, class M>
struct MemberField final : Field {
  M C::*member;
  void* Address(void* owner) const override { return &(static_cast<C*>(owner)->*member); }
  void* OwnerOf(Object& o) const override {
    if constexpr (std::is_base_of_v<Object, C>)
      return static_cast<C*>(&o);
    else
      return nullptr;
  }
};

template <class C, class M>
std::unique_ptr<FieldInfo> MakeField(const std::string& name, M C::*member) {
  auto f = std::make_unique<MemberField<C, M>>();
  f->name = name;
  f->member = member;
  f->codec = &CodecFor<M>();
  return f;
}

}  // namespace detail

/// The reflected fields of a type and its bases, bases first, each in declaration order.
std::vector<const Field*> AllFields(const TypeInfo& type);

}  // namespace engine
