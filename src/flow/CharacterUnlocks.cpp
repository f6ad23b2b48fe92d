/*
 * Awake publishes the component as instance, through which the purchase button and the character
 * screen reach it, and Unlock trades coins in the preferences store for an ownership flag.
 */
#include "flow/CharacterUnlocks.h"

#include "flow/CoinManager.h"
#include "platform/core/Log.h"
#include "platform/reflect/Field.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void CharacterUnlocks::Bind() {
  engine::RegisterType<CharacterUnlocks, engine::Component>("CharacterUnlocks")
      .Field("hasSpearChar", &CharacterUnlocks::hasSpearChar)
      .Field("hasAxeChar", &CharacterUnlocks::hasAxeChar)
      .Field("hasShieldChar", &CharacterUnlocks::hasShieldChar)
      .Method("UnlockSpearChar", &CharacterUnlocks::UnlockSpearChar)
      .Method("UnlockAxeChar", &CharacterUnlocks::UnlockAxeChar)
      .Method("UnlockShieldChar", &CharacterUnlocks::UnlockShieldChar);
}

void CharacterUnlocks::Awake() { instance = this; }

void CharacterUnlocks::Unlock(BooleanSO* flag, int price) {
  if (!flag) {
    engine::LogWarning("CharacterUnlocks: an ownership flag is not wired; nothing is bought");
    return;
  }
  if (flag->Boolean) return;
  int balance = CoinManager::ReadBalance();
  // With 600 coins a price of 300 leaves 300 and sets the flag. With 200 the difference is -100,
  // so the flag stays down and 200 is written back.
  if (balance - price >= 0) {
    balance -= price;
    flag->Boolean = true;
  }
  engine::PlayerPrefs::SetInt(CoinManager::kCoinsKey, balance);
  engine::PlayerPrefs::Save();
}

}  // namespace game
