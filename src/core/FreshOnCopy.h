// FreshOnCopy: a member that a copy of its owner does not inherit. A copied
// component is a new fighter, so run-time handles (a started routine, a grab in
// progress) start over from their default value instead of being shared.
#pragma once

#include <utility>

namespace game {

template <class T>
class FreshOnCopy {
 public:
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) {}
  FreshOnCopy& operator=(const FreshOnCopy& other) {
    if (this != &other) value_ = T{};
    return *this;
  }
  FreshOnCopy& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  operator const T&() const { return value_; }
  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace game
