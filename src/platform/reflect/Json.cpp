// Reading and writing reflected fields as JSON.
//
// Sections:
//   Helpers        number ranges, float text, colours, records, scene-object refs
//   Wired calls    response-list entries and their arguments
//   Readers        one function per field kind, dispatched by FieldKind
//   Writers        WriteValue, by field kind
//   Whole objects  ReadFields, WriteFields, ReadJsonFile
#include "platform/reflect/Json.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/reflect/JsonText.h"

namespace engine {

// The count goes up before the output is chosen, so it is right both for gathered and for logged
// problems. Gathered text leaves out the file name. A logged line reads "file: place: what", with
// "(data)" when there is no file.
void JsonContext::Report(std::string_view place, std::string_view what) {
  ++problems;
  if (gathered) {
    gathered->push_back(place.empty() ? std::string(what) : std::string(place) + ": " + std::string(what));
    return;
  }
  std::string line = file.empty() ? std::string("(data)") : file;
  if (!place.empty()) line += ": " + std::string(place);
  line += ": " + std::string(what);
  LogWarning(line);
}

// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f gives "0.1". It adds no terminating zero, so the string's end comes
// from res.ptr.
std::string FloatToText(float f) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

std::string Describe(const Json& j) { return DescribeJson(j); }

// Hands ok back, so a reader can test and report in one condition. The JSON is described only on
// failure.
bool Expect(bool ok, JsonContext& ctx, const std::string& place, const char* expected, const Json& j) {
  if (!ok) ctx.Report(place, std::string("expected ") + expected + ", got " + Describe(j));
  return ok;
}

// JSON has no NaN or infinity, so these become null, which the float reader then refuses. For the
// rest, 0.1f is written as 0.1, where a plain cast to double would give 0.10000000149011612.
Json FloatJson(float f) {
  if (!std::isfinite(f)) return Json(nullptr);
  // The shortest float text as a double keeps that text when written.
  return Json(std::strtod(FloatToText(f).c_str(), nullptr));
}

// A number a 32-bit float can hold: anything that rounds to a finite float, so
// that FLT_MAX written in its shortest form (a little above it) reads back.
bool FitsFloat(const Json& j) {
  if (!j.is_number()) return false;
  // A 64-bit integer reaches about 1.8e19 at most, far below FLT_MAX at about 3.4e38, so it needs
  // no range check.
  if (!j.is_number_float()) return true;
  // The bound lies halfway between FLT_MAX and 2^128. A double exactly on it would round to
  // infinity, hence the strict comparison.
  return std::fabs(j.get<double>()) < 0x1.ffffffp+127;
}

// Only for numbers FitsFloat accepts; a double just above FLT_MAX is FLT_MAX.
float ToFloat(const Json& j) {
  if (!j.is_number_float()) return j.get<float>();
  const double d = j.get<double>();
  // FLT_MAX in its shortest form is 3.4028235e+38, slightly more than FLT_MAX itself. Clamping
  // comes before the cast because C++ does not define the conversion of a double outside the float
  // range, and copysign keeps negative values negative.
  constexpr double kMax = std::numeric_limits<float>::max();
  return std::fabs(d) > kMax ? float(std::copysign(kMax, d)) : float(d);
}

// Goes by the JSON type, so 3.0 is refused although its value is whole.
bool FitsInt(const Json& j) {
  if (!j.is_number_integer()) return false;
  // Unsigned values are compared in their own type. As int64_t, 18446744073709551615 would turn
  // into -1 and pass the range check below.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
  const int64_t v = j.get<int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Checks every element before it writes the first, so out is untouched on failure. ReadQuaternion
// and ReadColor need this, as they try length 3 and then length 4. Callers that pass &v.x also
// need the vector's floats to lie side by side in memory.
bool ReadFloats(const Json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!FitsFloat(j[i])) return false;
  for (size_t i = 0; i < n; ++i) out[i] = ToFloat(j[i]);
  return true;
}

Json FloatArray(const float* v, size_t n) {
  Json a = Json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(FloatJson(v[i]));
  return a;
}

// Takes "#rrggbb" or "#rrggbbaa" and sets c only when all digits are good. "#ff8000" gives 1,
// about 0.502, 0 and, with no alpha digits, alpha 1.
bool ReadHexColor(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Runs three times for 7 characters and four times for 9, so a short form leaves the 255 in
  // v[3].
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    auto r = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v[i], 16);
    // from_chars stops at the first character that is not a hex digit and still succeeds if it
    // read one before. "1g" would pass as 1 without the check that both characters were used.
    if (r.ec != std::errc() || r.ptr != s.data() + 3 + i * 2) return false;
  }
  c = Color(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
  return true;
}

// Only a DataAsset has an id, which is its name. Null and other objects give an empty string,
// which WriteCallArg takes as "not an asset".
std::string AssetId(const Object* o) {
  if (auto* a = dynamic_cast<const DataAsset*>(o)) return a->name;
  return {};
}

// Fields missing from the JSON keep their values. A false result does not mean nothing changed:
// fields that did fit have been written.
bool ReadRecord(const RecordInfo& record, void* value, const Json& j, JsonContext& ctx, const std::string& place) {
  if (!Expect(j.is_object(), ctx, place, ("a " + record.name + " object").c_str(), j)) return false;
  bool ok = true;
  for (auto& fi : record.fields) {
    auto* f = static_cast<const Field*>(fi.get());
    auto it = j.find(f->name);
    if (it == j.end()) continue;
    // The &= does not short-circuit, so later fields are still read and reported after one has
    // failed.
    ok &= ReadValue(*f->codec, f->Address(value), *it, ctx, place + "." + f->name, f->limit ? &*f->limit : nullptr);
  }
  if (ctx.reportUnknown)
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (auto& fi : record.fields) known |= fi->name == it.key();
      if (!known) {
        ctx.Report(place, "unknown field '" + it.key() + "' for " + record.name);
        ok = false;
      }
    }
  return ok;
}

// Each path that returns null has made its own report, so callers must not add another. A JSON
// null counts as malformed here, and callers that allow it test for it first.
Object* ResolveObjectRef(const ObjectRefCodec& codec, const Json& j, JsonContext& ctx, const std::string& place) {
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
    ctx.Report(place, "expected {\"ref\": path} or null, got " + Describe(j));
    return nullptr;
  }
  const std::string path = j["ref"].get<std::string>();
  if (!ctx.findObject) {
    ctx.Report(place, "a reference to scene object '" + path + "' cannot be kept here");
    return nullptr;
  }
  GameObject* go = ctx.findObject(path);
  if (!go) {
    ctx.Report(place, "no object at path '" + path + "'");
    return nullptr;
  }
  const TypeInfo& target = codec.target();
  // When an object is wanted, it is the result itself, and a "component" member is not looked at.
  if (&target == &TypeOf<GameObject>()) return go;
  const TypeInfo* want = &target;
  // "component" replaces the field's type in the search, which picks one component where several
  // would fit. The named type may not suit the field, so ReadObjectRef still checks what Set says.
  if (auto c = j.find("component"); c != j.end()) {
    if (!c->is_string() || !(want = FindType(c->get<std::string>()))) {
      ctx.Report(place, "unknown component type " + Describe(*c));
      return nullptr;
    }
  }
  // Takes the first match in component order, and a derived type counts as a match.
  for (auto& comp : go->components())
    if (comp->GetTypeInfo().IsA(*want)) return comp.get();
  ctx.Report(place, "'" + path + "' has no " + want->name + " component");
  return nullptr;
}

// The reverse of ResolveObjectRef. Without objectPath no path can be formed, so the reference is
// written as null. A component is written with its own type rather than the field's, so reading
// looks for that type again.
Json WriteObjectRef(Object* o, JsonContext& ctx) {
  if (!o || !ctx.objectPath) return nullptr;
  if (auto* go = dynamic_cast<GameObject*>(o)) return Json{{"ref", ctx.objectPath(go)}};
  if (auto* c = dynamic_cast<Component*>(o); c && c->gameObject())
    return Json{{"ref", ctx.objectPath(c->gameObject())}, {"component", c->GetTypeInfo().name}};
  return nullptr;
}

// ---------------------------------------------------------------------------
// Wired calls

// The argument of a wired call, in the form the method takes.
bool ReadCallArg(ArgKind kind, const Json& j, MethodArg& out, JsonContext& ctx, const std::string& place) {
  // The kind comes from the method found by ReadCall, so the JSON is checked against what that
  // method takes.
  switch (kind) {
    // A method without a parameter accepts any "arg" and drops it.
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Int:
      if (!Expect(FitsInt(j), ctx, place, "a 32-bit integer", j)) return false;
      out = j.get<int>();
      return true;
    case ArgKind::Float:
      if (!Expect(FitsFloat(j), ctx, place, "a number within the float range", j)) return false;
      out = ToFloat(j);
      return true;
    case ArgKind::String:
      if (!Expect(j.is_string(), ctx, place, "a string", j)) return false;
      out = j.get<std::string>();
      return true;
    case ArgKind::Vector3: {
      Vector3 v;
      if (!Expect(ReadFloats(j, &v.x, 3), ctx, place, "[x, y, z]", j)) return false;
      out = v;
      return true;
    }
    case ArgKind::Object: {
      // An explicit null is a valid argument, unlike a null that comes from a failed lookup below.
      if (j.is_null()) {
        out = static_cast<Object*>(nullptr);
        return true;
      }
      // The JSON type tells the two sorts of object apart: a string is an asset id, and {"ref":
      // path} is a scene object.
      if (j.is_string()) {
        Object* a = ctx.findAsset ? ctx.findAsset(j.get<std::string>()) : nullptr;
        if (!a) ctx.Report(place, "no asset '" + j.get<std::string>() + "'");
        out = a;
        return a != nullptr;
      }
      // ResolveObjectRef asks its codec only for target(). Naming GameObject there makes it return
      // the object at the path. Get and Set just complete the interface and are not called on this
      // path.
      struct AnyObject final : ObjectRefCodec {
        const TypeInfo& target() const override { return TypeOf<GameObject>(); }
        Object* Get(const void*) const override { return nullptr; }
        bool Set(void*, Object*) const override { return true; }
      } any;
      Object* o = ResolveObjectRef(any, j, ctx, place);
      out = o;
      return o != nullptr;
    }
  }
  return false;
}

// The alternative held by the variant decides the form, and an empty argument ends up as null.
Json WriteCallArg(const MethodArg& arg, JsonContext& ctx) {
  if (auto* i = std::get_if<int>(&arg)) return *i;
  if (auto* f = std::get_if<float>(&arg)) return FloatJson(*f);
  if (auto* s = std::get_if<std::string>(&arg)) return *s;
  if (auto* v = std::get_if<Vector3>(&arg)) return FloatArray(&v->x, 3);
  if (auto* o = std::get_if<Object*>(&arg)) {
    // The asset id is tried first. A scene object has none and is written as a path, while a null
    // pointer passes through both steps and becomes null.
    if (auto id = AssetId(*o); !id.empty()) return id;
    return WriteObjectRef(*o, ctx);
  }
  return nullptr;
}

// The outputs are set once target and method are found, but a bad "arg" can still fail after that.
// The caller must therefore discard call when the result is false, as ReadResponse does.
bool ReadCall(const ResponseCodec& codec, const Json& j, PersistentCall& call, JsonContext& ctx,
              const std::string& place) {
  if (!Expect(j.is_object() && j.contains("target") && j["target"].is_string() && j.contains("method") &&
                  j["method"].is_string(),
              ctx, place, "{\"target\": ..., \"method\": ...}", j))
    return false;
  const std::string target = j["target"].get<std::string>();
  const std::string method = j["method"].get<std::string>();
  std::string component;
  if (auto c = j.find("component"); c != j.end()) {
    if (!Expect(c->is_string(), ctx, place + ".component", "a type name", *c)) return false;
    component = c->get<std::string>();
  }
  const TypeInfo* type = nullptr;
  Object* resolved = nullptr;
  // The presence of "component" decides what "target" means: with it, a path to a scene object,
  // and without it, an asset id.
  if (!component.empty()) {
    type = FindType(component);
    if (!type) {
      ctx.Report(place, "unknown component type '" + component + "'");
      return false;
    }
    GameObject* go = ctx.findObject ? ctx.findObject(target) : nullptr;
    if (!go) {
      ctx.Report(place, "no object at path '" + target + "'");
      return false;
    }
    // The call keeps the object and the component's type name, not a pointer to the component.
    resolved = go;
  } else {
    resolved = ctx.findAsset ? ctx.findAsset(target) : nullptr;
    if (!resolved) {
      ctx.Report(place, "no asset '" + target + "' (a call on a scene object also names its \"component\")");
      return false;
    }
    type = &resolved->GetTypeInfo();
  }
  // Looking the method up at load time brings a misspelt name to light now, and also gives the
  // argument kind needed below.
  const MethodInfo* m = type->FindMethod(method);
  if (!m) {
    ctx.Report(place, type->name + " has no method '" + method + "'");
    return false;
  }
  call.target = resolved;
  call.component = component;
  call.method = method;
  call.arg = std::monostate{};
  // A fixed "arg" wins over the event's own argument, so this stays false on that path.
  call.passEventArg = false;
  if (auto a = j.find("arg"); a != j.end()) return ReadCallArg(m->kind, *a, call.arg, ctx, place + ".arg");
  // Without a fixed argument, a method that takes one receives the event's own.
  call.passEventArg = codec.eventArgs > 0 && m->kind != ArgKind::None;
  return true;
}

// Writes the members that ReadCall looks for. Scene targets become a path, and other targets an
// asset id.
Json WriteCall(const PersistentCall& call, JsonContext& ctx) {
  Json j = Json::object();
  Object* t = call.target.get();
  if (auto* go = dynamic_cast<GameObject*>(t)) {
    j["target"] = ctx.objectPath ? ctx.objectPath(go) : go->name;
  } else if (auto* c = dynamic_cast<Component*>(t); c && c->gameObject()) {
    j["target"] = ctx.objectPath ? ctx.objectPath(c->gameObject()) : c->name();
  } else {
    j["target"] = AssetId(t);
  }
  std::string component = call.component;
  // A target held directly as a component may come without a type name in the call. Its own type
  // fills the gap, since ReadCall would otherwise take the path for an asset id.
  if (auto* c = dynamic_cast<Component*>(t); c && component.empty()) component = c->GetTypeInfo().name;
  if (!component.empty()) j["component"] = component;
  j["method"] = call.method;
  // "arg" is left out when the event's argument is passed on, because its absence is what makes
  // ReadCall set passEventArg again.
  if (!call.passEventArg && !std::holds_alternative<std::monostate>(call.arg)) j["arg"] = WriteCallArg(call.arg, ctx);
  return j;
}

// ---------------------------------------------------------------------------
// Readers, one per field kind. Each leaves `value` as it was when `j` does not fit.

using Reader = bool (*)(const Codec&, void*, const Json&, JsonContext&, const std::string&, const FieldLimit*);

// Both ends belong to the range, and a null limit accepts every value. Callers may use *limit in
// their reports because a failure implies it is not null.
bool WithinLimit(double v, const FieldLimit* limit) { return !limit || (v >= limit->min && v <= limit->max); }

std::string LimitText(const FieldLimit& limit) {
  return FloatToText(float(limit.min)) + " to " + FloatToText(float(limit.max));
}

// A list from data takes at most its field's limit, or kMaxListLength without one.
bool ShortEnough(const Json& list, const FieldLimit* limit, const char* what, JsonContext& ctx,
                 const std::string& place) {
  // For lists the limit's max is a count of elements: with a max of 8, a list of 9 is refused. Its
  // min plays no part here.
  const double most = limit ? limit->max : double(kMaxListLength);
  if (double(list.size()) <= most) return true;
  ctx.Report(place, "a list of " + std::to_string(list.size()) + " " + what + " is longer than the limit of " +
                        std::to_string(size_t(most)));
  return false;
}

bool ReadBool(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place, const FieldLimit*) {
  if (!Expect(j.is_boolean(), ctx, place, "true or false", j)) return false;
  *static_cast<bool*>(value) = j.get<bool>();
  return true;
}

bool ReadInt(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
             const FieldLimit* limit) {
  if (!Expect(FitsInt(j), ctx, place, "a 32-bit integer", j)) return false;
  const int v = j.get<int>();
  // A value outside the limit is refused, not clamped: with 0 to 10, an 11 is reported and the
  // field keeps what it had.
  if (!WithinLimit(v, limit)) {
    ctx.Report(place, "expected " + LimitText(*limit) + ", got " + std::to_string(v));
    return false;
  }
  *static_cast<int*>(value) = v;
  return true;
}

bool ReadFloat(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
               const FieldLimit* limit) {
  if (!Expect(FitsFloat(j), ctx, place, "a number within the float range", j)) return false;
  const float v = ToFloat(j);
  if (!WithinLimit(v, limit)) {
    ctx.Report(place, "expected " + LimitText(*limit) + ", got " + FloatToText(v));
    return false;
  }
  *static_cast<float*>(value) = v;
  return true;
}

bool ReadString(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                const FieldLimit*) {
  if (!Expect(j.is_string(), ctx, place, "a string", j)) return false;
  *static_cast<std::string*>(value) = j.get<std::string>();
  return true;
}

bool ReadVector2(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                 const FieldLimit*) {
  Vector2 v;
  if (!Expect(ReadFloats(j, &v.x, 2), ctx, place, "[x, y]", j)) return false;
  *static_cast<Vector2*>(value) = v;
  return true;
}

bool ReadVector3(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                 const FieldLimit*) {
  Vector3 v;
  if (!Expect(ReadFloats(j, &v.x, 3), ctx, place, "[x, y, z]", j)) return false;
  *static_cast<Vector3*>(value) = v;
  return true;
}

bool ReadQuaternion(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                    const FieldLimit*) {
  float f[4];
  // The number of elements picks the form: three are Euler degrees, four are x, y, z, w.
  if (ReadFloats(j, f, 3)) {
    *static_cast<Quaternion*>(value) = math::Euler(f[0], f[1], f[2]);
    return true;
  }
  // Reached when the three-number form did not fit, so the message names both forms.
  if (!Expect(ReadFloats(j, f, 4), ctx, place, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j)) return false;
  *static_cast<Quaternion*>(value) = glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
  return true;
}

bool ReadColor(const Codec&, void* value, const Json& j, JsonContext& ctx, const std::string& place,
               const FieldLimit*) {
  Color c;
  // Alpha starts at 1 and stays so when only three numbers are given, because ReadFloats then
  // leaves f[3] alone.
  float f[4] = {1, 1, 1, 1};
  // The empty branch is deliberate: ReadHexColor has already filled c. A string that is no hex
  // colour fails both array forms too and ends in the report. Numbers are not held to 0..1.
  if (j.is_string() && ReadHexColor(j.get<std::string>(), c)) {
  } else if (ReadFloats(j, f, 3) || ReadFloats(j, f, 4)) {
    c = Color(f[0], f[1], f[2], f[3]);
  } else {
    Expect(false, ctx, place, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"", j);
    return false;
  }
  *static_cast<Color*>(value) = c;
  return true;
}

// Accepts a registered name, matched exactly, or the integer of a registered value. Comparing as
// int64_t keeps 4294967296 from being cut down to 0 and matching the wrong entry.
bool ReadEnum(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
              const FieldLimit*) {
  auto& e = static_cast<const EnumCodec&>(codec);
  for (auto& [name, v] : e.names())
    if ((j.is_string() && name == j.get<std::string>()) || (j.is_number_integer() && v == j.get<int64_t>())) {
      e.Set(value, v);
      return true;
    }
  // The names are gathered only on failure, to show the choices in the message.
  std::string names;
  for (auto& [name, v] : e.names()) names += (names.empty() ? "" : ", ") + name;
  ctx.Report(place, "expected one of " + (names.empty() ? std::string("(no names registered)") : names) + ", got " +
                        Describe(j));
  return false;
}

bool ReadList(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
              const FieldLimit* limit) {
  auto& l = static_cast<const ListCodec&>(codec);
  if (!Expect(j.is_array(), ctx, place, "a list", j)) return false;
  // Checked before Resize, so an overlong list from data is refused before memory is set aside for
  // it.
  if (!ShortEnough(j, limit, "elements", ctx, place)) return false;
  // From here on the list is changed even if the result is false. It takes the JSON's length, and
  // a bad element keeps whatever Resize left in its slot, so the others stay at their own index.
  l.Resize(value, j.size());
  bool ok = true;
  // The field's limit has counted the elements already, so it is not passed on to the elements
  // themselves.
  for (size_t i = 0; i < j.size(); ++i)
    ok &= ReadValue(l.element, l.At(value, i), j[i], ctx, place + "[" + std::to_string(i) + "]");
  return ok;
}

bool ReadAssetRef(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                  const FieldLimit*) {
  auto& a = static_cast<const AssetRefCodec&>(codec);
  // Null clears the reference, while an unknown id further down leaves the old one in place.
  if (j.is_null()) return a.Set(value, nullptr);
  if (!Expect(j.is_string(), ctx, place, "an asset id or null", j)) return false;
  const std::string id = j.get<std::string>();
  Object* asset = ctx.findAsset ? ctx.findAsset(id) : nullptr;
  if (!asset) {
    ctx.Report(place, "no asset '" + id + "' (expected a " + a.target().name + ")");
    return false;
  }
  // Set refuses an asset of the wrong type, which gets its own message so it is not mistaken for a
  // missing id.
  if (!a.Set(value, asset)) {
    ctx.Report(place, "asset '" + id + "' is a " + asset->GetTypeInfo().name + ", expected a " + a.target().name);
    return false;
  }
  return true;
}

bool ReadPrefabRef(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                   const FieldLimit*) {
  auto& p = static_cast<const PrefabRefCodec&>(codec);
  if (j.is_null()) {
    p.Set(value, nullptr);
    return true;
  }
  if (!Expect(j.is_string(), ctx, place, "a prefab id or null", j)) return false;
  // Without a findPrefab callback every id counts as not found, so it is reported and not silently
  // dropped.
  Prefab* prefab = ctx.findPrefab ? ctx.findPrefab(j.get<std::string>()) : nullptr;
  if (!prefab) {
    ctx.Report(place, "no prefab '" + j.get<std::string>() + "'");
    return false;
  }
  p.Set(value, prefab);
  return true;
}

bool ReadObjectRef(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                   const FieldLimit*) {
  auto& r = static_cast<const ObjectRefCodec&>(codec);
  if (j.is_null()) return r.Set(value, nullptr);
  Object* o = ResolveObjectRef(r, j, ctx, place);
  // ResolveObjectRef has already reported the reason.
  if (!o) return false;
  // Guards against a "component" of a type the field cannot hold. Reading j["ref"] for the message
  // is fine, as ResolveObjectRef has checked that it is a string.
  if (!r.Set(value, o)) {
    ctx.Report(place, "'" + j["ref"].get<std::string>() + "' is no " + r.target().name);
    return false;
  }
  return true;
}

bool ReadRecordValue(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                     const FieldLimit*) {
  return ReadRecord(static_cast<const RecordCodec&>(codec).record, value, j, ctx, place);
}

bool ReadResponse(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
                  const FieldLimit* limit) {
  auto& r = static_cast<const ResponseCodec&>(codec);
  if (!Expect(j.is_array(), ctx, place, "a list of calls", j)) return false;
  if (!ShortEnough(j, limit, "calls", ctx, place)) return false;
  std::vector<PersistentCall> calls;
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    PersistentCall call;
    // A bad call is dropped; the others still fire.
    if (ReadCall(r, j[i], call, ctx, place + "[" + std::to_string(i) + "]"))
      calls.push_back(std::move(call));
    else
      ok = false;
  }
  // The new calls replace the old list as a whole and are not appended to it. A list in which
  // every call is bad therefore leaves the response empty.
  r.Calls(value) = std::move(calls);
  return ok;
}

// Indexed by FieldKind.
constexpr Reader kReaders[] = {ReadBool,     ReadInt,        ReadFloat,     ReadString,      ReadVector2,
                               ReadVector3,  ReadQuaternion, ReadColor,     ReadEnum,        ReadList,
                               ReadAssetRef, ReadPrefabRef,  ReadObjectRef, ReadRecordValue, ReadResponse};
// Catches a reader missing from or added to the table, but not two in the wrong order. The order
// has to follow FieldKind by hand, since each reader casts the value to its own type without a
// check.
static_assert(std::size(kReaders) == size_t(FieldKind::Response) + 1, "one reader per field kind");

}  // namespace

// codec.kind must agree with both the codec's real class and the type behind value, because the
// readers use static_cast on them.
bool ReadValue(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
               const FieldLimit* limit) {
  return kReaders[size_t(codec.kind)](codec, value, j, ctx, place, limit);
}

// ---------------------------------------------------------------------------
// Writers

Json WriteValue(const Codec& codec, const void* value, JsonContext& ctx) {
  // The same rule as for reading: the kind alone decides which codec class and value type the
  // pointers are cast to.
  switch (codec.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(value);
    case FieldKind::Int:
      return *static_cast<const int*>(value);
    case FieldKind::Float:
      return FloatJson(*static_cast<const float*>(value));
    case FieldKind::String:
      return *static_cast<const std::string*>(value);
    case FieldKind::Vector2:
      return FloatArray(&static_cast<const Vector2*>(value)->x, 2);
    case FieldKind::Vector3:
      return FloatArray(&static_cast<const Vector3*>(value)->x, 3);
    case FieldKind::Quaternion: {
      // Written as three Euler degrees, which ReadQuaternion tells from a raw quaternion by the
      // length of the array.
      Vector3 e = math::EulerAngles(*static_cast<const Quaternion*>(value));
      return FloatArray(&e.x, 3);
    }
    case FieldKind::Color: {
      auto* c = static_cast<const Color*>(value);
      // Copied out by name, so the array is r, g, b, a whatever the layout of Color. A colour read
      // from hex text is also written as four numbers.
      float f[4] = {c->r, c->g, c->b, c->a};
      return FloatArray(f, 4);
    }
    case FieldKind::Enum: {
      auto& e = static_cast<const EnumCodec&>(codec);
      int v = e.Get(value);
      // If two names share one value, the one registered first is written. A value without a name
      // is written as its number.
      for (auto& [name, n] : e.names())
        if (n == v) return name;
      return v;
    }
    case FieldKind::List: {
      auto& l = static_cast<const ListCodec&>(codec);
      Json a = Json::array();
      for (size_t i = 0, n = l.Size(value); i < n; ++i) a.push_back(WriteValue(l.element, l.At(value, i), ctx));
      return a;
    }
    case FieldKind::AssetRef: {
      Object* o = static_cast<const AssetRefCodec&>(codec).Get(value);
      if (!o) return nullptr;
      return AssetId(o);
    }
    case FieldKind::PrefabRef: {
      Prefab* p = static_cast<const PrefabRefCodec&>(codec).Get(value);
      // A prefab that cannot be given an id, for lack of a callback or because the id is empty, is
      // written as null.
      if (!p || !ctx.prefabId) return nullptr;
      std::string id = ctx.prefabId(p);
      if (id.empty()) return nullptr;
      return id;
    }
    case FieldKind::ObjectRef:
      return WriteObjectRef(static_cast<const ObjectRefCodec&>(codec).Get(value), ctx);
    case FieldKind::Record: {
      Json o = Json::object();
      for (auto& fi : static_cast<const RecordCodec&>(codec).record.fields) {
        auto* f = static_cast<const Field*>(fi.get());
        o[f->name] = WriteValue(*f->codec, f->Address(value), ctx);
      }
      return o;
    }
    case FieldKind::Response: {
      Json a = Json::array();
      for (auto& call : static_cast<const ResponseCodec&>(codec).Calls(value)) a.push_back(WriteCall(call, ctx));
      return a;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Whole objects

std::vector<const Field*> AllFields(const TypeInfo& type) {
  // The chain is gathered from the type up to its root and then walked backwards, so base fields
  // come first. For C derived from B derived from A, the result is the fields of A, then B, then
  // C, which is also the order ReadFields applies them in.
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  std::vector<const Field*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(static_cast<const Field*>(f.get()));
  return out;
}

// Only fields named in the JSON are changed, which lets an override with a single field leave the
// others alone. A bad field is reported and the rest are still read, so false can mean a partly
// updated object.
bool ReadFields(Object& obj, const Json& j, JsonContext& ctx, std::string_view place,
                std::initializer_list<std::string_view> skip) {
  const std::string where(place);
  if (!Expect(j.is_object(), ctx, where, "an object", j)) return false;
  const TypeInfo& type = obj.GetTypeInfo();
  auto fields = AllFields(type);
  bool ok = true;
  for (const Field* f : fields) {
    auto it = j.find(f->name);
    if (it == j.end()) continue;
    // The owner is the address that the field's offset is applied to. Where there is none the
    // field is passed over without a report, yet its name still counts as known below.
    void* owner = f->OwnerOf(obj);
    if (!owner) continue;
    ok &= ReadValue(*f->codec, f->Address(owner), *it, ctx, where.empty() ? f->name : where + "." + f->name,
                    f->limit ? &*f->limit : nullptr);
  }
  // skip holds names the caller deals with itself, such as "type" and "enabled" of a component, so
  // they are neither read as unknown nor reported.
  if (ctx.reportUnknown)
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (auto s : skip) known |= s == it.key();
      for (const Field* f : fields) known |= f->name == it.key();
      if (!known) {
        ctx.Report(where, "unknown field '" + it.key() + "' for " + type.name);
        ok = false;
      }
    }
  return ok;
}

// A field without an owner is left out altogether rather than written as null, so reading the
// result back does not touch it.
Json WriteFields(const Object& obj, JsonContext& ctx) {
  Json j = Json::object();
  for (const Field* f : AllFields(obj.GetTypeInfo())) {
    const void* owner = f->OwnerOf(obj);
    if (owner) j[f->name] = WriteValue(*f->codec, f->Address(owner), ctx);
  }
  return j;
}

std::optional<Json> ReadJsonFile(const std::string& path, JsonContext& ctx, size_t maxBytes) {
  // With an error_code, file_size reports a missing file through ec instead of throwing.
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    ctx.Report("", "cannot read the file (" + ec.message() + ")");
    return std::nullopt;
  }
  // The size is compared before the file is opened, so one that is too large is turned away
  // without loading its text.
  if (size > maxBytes) {
    ctx.Report("",
               "file of " + std::to_string(size) + " bytes is larger than the limit of " + std::to_string(maxBytes));
    return std::nullopt;
  }
  // Binary mode keeps the bytes as they are on disk, without newline translation.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream and not text. Copying an empty file sets the fail bit on text only, so
  // such a file goes on to the parser, while one that could not be opened stops here.
  if (!in) {
    ctx.Report("", "cannot read the file");
    return std::nullopt;
  }
  std::string error;
  std::optional<Json> doc = ParseJsonText<Json>(text.str(), error);
  if (!doc) ctx.Report("", "not valid JSON: " + error);
  return doc;
}

// Indexed by the enum value, so the table must follow the order of the first kinds in FieldKind,
// and a kind after Color must not be passed. The codecs are built on first use and live until the
// program ends, so callers may keep the reference.
const Codec& detail::ScalarCodec(FieldKind kind) {
  static const Codec codecs[] = {Codec(FieldKind::Bool),       Codec(FieldKind::Int),     Codec(FieldKind::Float),
                                 Codec(FieldKind::String),     Codec(FieldKind::Vector2), Codec(FieldKind::Vector3),
                                 Codec(FieldKind::Quaternion), Codec(FieldKind::Color)};
  return codecs[int(kind)];
}

// One shared codec, built on the first call, serves every caller.
const PrefabRefCodec& detail::ThePrefabRefCodec() {
  static const PrefabRefCodec codec;
  return codec;
}

}  // namespace engine
