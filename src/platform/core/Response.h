// Response lists: ordered callbacks a designer wires to an event (a target
// plus a method name, from data) or code adds at run time. Invoking calls each
// in list order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Type.h"

namespace engine {

/// A call wired in data: a method of a component on a target object, or of an asset.
struct PersistentCall {
  Ptr<Object> target;         ///< a GameObject (then `component` names the type) or an asset / component
  std::string component;      ///< component type on a GameObject target; empty otherwise
  std::string method;
  MethodArg arg;              ///< the fixed argument given in data
  bool passEventArg = false;  ///< pass the event's own argument instead of `arg`
};

namespace detail {
/// Invokes one wired call; logs when the target or method is missing.
void InvokePersistent(const PersistentCall& call, const MethodArg& eventArg);
}  // namespace detail

template <class... Args>
class Response {
 public:
  std::vector<PersistentCall> persistentCalls;

  void AddListener(std::function<void(Args...)> fn) { runtime_.push_back(std::move(fn)); }
  void RemoveAllListeners() { runtime_.clear(); }
  size_t listenerCount() const { return persistentCalls.size() + runtime_.size(); }

  /// Calls the wired calls in list order, then the ones added in code.
  void Invoke(Args... args) const {
    MethodArg eventArg = ToArg(args...);
    for (const auto& call : persistentCalls) detail::InvokePersistent(call, eventArg);
    for (const auto& fn : runtime_) fn(args...);
  }

 private:
  static MethodArg ToArg() { return {}; }
  template <class A>
  static MethodArg ToArg(A a) {
    if constexpr (std::is_convertible_v<A, Object*>)
      return MethodArg(static_cast<Object*>(a));
    else
      return MethodArg(a);
  }
  std::vector<std::function<void(Args...)>> runtime_;
};

}  // namespace engine
