#include "flow/CoinManager.h"

#include <limits>

#include "platform/core/Log.h"
#include "platform/reflect/Field.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

namespace {
constexpr float kFirstRefresh = 1.f;  // s after creation
constexpr float kRefreshRate = 0.5f;  // s between refreshes
}  // namespace

void CoinManager::Bind() {
  engine::RegisterType<CoinManager, engine::Component>("CoinManager")
      .Field("coins", &CoinManager::coins)
      .Field("coinText", &CoinManager::coinText)
      .Method("UpdateCoinUI", &CoinManager::UpdateCoinUI)
      .Method("CoinReward", &CoinManager::CoinReward);
}

int CoinManager::ReadBalance() {
  const int stored = engine::PlayerPrefs::GetInt(kCoinsKey, 0);
  if (stored >= 0) return stored;
  static int reported = 1;  // once per different bad value
  if (reported != stored) {
    reported = stored;
    engine::LogWarning("preferences: the coin balance " + std::to_string(stored) + " is negative; read as 0");
  }
  return 0;
}

void CoinManager::Awake() {
  coins = ReadBalance();
  InvokeRepeating("UpdateCoinUI", kFirstRefresh, kRefreshRate);
}

void CoinManager::UpdateCoinUI() {
  coins = ReadBalance();
  if (coinText) coinText->SetText(std::to_string(coins));
}

void CoinManager::CoinReward() {
  // A balance at the top of its range stays there rather than wrapping round to a debt.
  const int balance = ReadBalance();
  coins = balance > std::numeric_limits<int>::max() - kRewardCoins ? std::numeric_limits<int>::max()
                                                                   : balance + kRewardCoins;
  engine::PlayerPrefs::SetInt(kCoinsKey, coins);
  engine::PlayerPrefs::Save();
}

}  // namespace game
