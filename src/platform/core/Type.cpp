/*
 * Keeps the table of registered types and answers lookups by name. RegisterTypeName fills it,
 * FindType and AllTypes read it, and CallMethod goes from an object's TypeInfo through its bases
 * to a callable method.
 */
#include "platform/core/Type.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

#include "platform/core/Log.h"

namespace engine {
namespace {
struct Registry {
  std::unordered_map<std::string, TypeInfo*> byName;
  std::vector<TypeInfo*> all;
};
// Built on first call, so registrations run by static initializers in other files find it ready
// whatever their order.
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  // Starts at the most derived type, so its method hides a base's of the same name.
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->methods.find(method);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const TypeInfo* FindType(const std::string& name) {
  auto& r = TheRegistry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<TypeInfo*>& AllTypes() { return TheRegistry().all; }

bool CallMethod(Object& target, const std::string& method, const MethodArg& arg) {
  const MethodInfo* m = target.GetTypeInfo().FindMethod(method);
  if (!m) return false;
  return m->invoke(target, arg);
}

namespace detail {

std::string Demangle(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && out ? out : mangled;
  std::free(out);
  // Keep the unqualified class name: "ns::Widget" reads as "Widget".
  auto pos = name.rfind("::");
  // Template names stay whole: the last "::" in "ns::Box<ns::Item>" lies inside the argument, and
  // cutting there would leave "Item>".
  if (pos != std::string::npos && name.find('<') == std::string::npos) name = name.substr(pos + 2);
  return name;
}

void AddField(std::vector<std::unique_ptr<FieldInfo>>& fields, std::unique_ptr<FieldInfo> field) {
  for (auto& f : fields)
    if (f->name == field->name) {
      // Replaced in place, so the field keeps its position in the saved order.
      f = std::move(field);
      return;
    }
  fields.push_back(std::move(field));
}

void RegisterTypeName(TypeInfo& info, const std::string& name) {
  auto& r = TheRegistry();
  auto it = r.byName.find(name);
  if (it != r.byName.end() && it->second != &info) {
    LogWarning("Type name '" + name + "' registered twice; the later registration wins");
  }
  // The flag keeps a type registered again from being listed twice.
  if (!info.registered) r.all.push_back(&info);
  info.name = name;
  info.registered = true;
  r.byName[name] = &info;
}

}  // namespace detail
}  // namespace engine
