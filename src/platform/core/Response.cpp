/*
 * Carries out one wired call: resolves the target, picks the argument, then finds the receiver and
 * passes it to CallMethod. A GameObject target with a component name is searched for that
 * component; any other target receives the call itself. A destroyed target is skipped silently,
 * while a missing component or method logs a warning.
 */
#include "platform/core/Response.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine::detail {

void InvokePersistent(const PersistentCall& call, const MethodArg& eventArg) {
  Object* target = call.target.get();
  if (!target) return;  // the wired object was destroyed: nothing to call
  const MethodArg& arg = call.passEventArg ? eventArg : call.arg;
  if (auto* go = dynamic_cast<GameObject*>(target); go && !call.component.empty()) {
    // "component": "GameObject" calls the object itself (SetActive).
    if (call.component == "GameObject") {
      if (!CallMethod(*go, call.method, arg))
        LogWarning("Response: '" + go->name + "' has no method '" + call.method + "' taking that argument");
      return;
    }
    const TypeInfo* type = FindType(call.component);
    for (auto& c : go->components()) {
      // A registered type also matches components derived from it; an unknown one needs the exact
      // name.
      if (type ? c->GetTypeInfo().IsA(*type) : c->GetTypeInfo().name == call.component) {
        if (!CallMethod(*c, call.method, arg))
          LogWarning("Response: " + call.component + " on '" + go->name + "' has no method '" + call.method +
                     "' taking that argument");
        // Only the first match is tried, even when it lacks the method, and the loop ends before a
        // component list changed by the call could matter.
        return;
      }
    }
    LogWarning("Response: '" + go->name + "' has no component " + call.component);
    return;
  }
  if (!CallMethod(*target, call.method, arg))
    LogWarning("Response: " + target->GetTypeInfo().name + " has no method '" + call.method + "' taking that argument");
}

}  // namespace engine::detail
