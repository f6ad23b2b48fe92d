// CharacterUnlocks: the ownership flags of the three characters bought with coins, and
// the purchases. An owned character is never paid for twice.
#pragma once

#include "core/VariableAssets.h"
#include "platform/core/Component.h"

namespace game {

class CharacterUnlocks : public engine::Component {
 public:
  static inline engine::Ptr<CharacterUnlocks> instance;

  static constexpr int kSpearPrice = 300;  // coins
  static constexpr int kAxePrice = 600;
  static constexpr int kShieldPrice = 1000;

  BooleanSO* hasSpearChar = nullptr;
  BooleanSO* hasAxeChar = nullptr;
  BooleanSO* hasShieldChar = nullptr;

  static void Bind();
  void Awake() override;

  void UnlockSpearChar() { Unlock(hasSpearChar, kSpearPrice); }
  void UnlockAxeChar() { Unlock(hasAxeChar, kAxePrice); }
  void UnlockShieldChar() { Unlock(hasShieldChar, kShieldPrice); }

 private:
  static void Unlock(BooleanSO* flag, int price);
};

}  // namespace game
