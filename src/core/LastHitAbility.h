// LastHitAbility: the ability of a fighter's most recent hit, together with the
// buffer that holds a hit's own value copy of its ability. Hits reuse the buffer,
// so steady fighting allocates nothing. A copy of the fighter starts with an
// empty buffer and keeps the last ability only when it is a shared asset, never
// a pointer into the original's buffer.
#pragma once

#include <memory>

#include "core/AbilityData.h"

namespace game {

class LastHitAbility {
 public:
  LastHitAbility() = default;
  LastHitAbility(const LastHitAbility& other) : ability_(other.SharedAbility()) {}
  LastHitAbility& operator=(const LastHitAbility& other) {
    if (this != &other) ability_ = other.SharedAbility();
    return *this;
  }
  /// Records the ability of a hit: the buffer's copy or a shared asset (a trap's).
  LastHitAbility& operator=(AbilitySO* ability) {
    ability_ = ability;
    return *this;
  }

  operator AbilitySO*() const { return ability_; }
  AbilitySO* operator->() const { return ability_; }

  /// Fills the buffer with a value copy of `ability` and returns it; recording it is the caller's choice.
  AbilitySO& FillCopy(const AbilitySO& ability) {
    if (buffer_)
      *buffer_ = ability;
    else
      buffer_ = std::make_unique<AbilitySO>(ability);
    return *buffer_;
  }

 private:
  AbilitySO* SharedAbility() const { return ability_ == buffer_.get() ? nullptr : ability_; }

  AbilitySO* ability_ = nullptr;
  std::unique_ptr<AbilitySO> buffer_;
};

}  // namespace game
