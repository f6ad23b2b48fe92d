#include "flow/CoinManager.h"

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

void CoinManager::Awake() {
  coins = engine::PlayerPrefs::GetInt(kCoinsKey, 0);
  InvokeRepeating("UpdateCoinUI", kFirstRefresh, kRefreshRate);
}

void CoinManager::UpdateCoinUI() {
  coins = engine::PlayerPrefs::GetInt(kCoinsKey, 0);
  if (coinText) coinText->SetText(std::to_string(coins));
}

void CoinManager::CoinReward() {
  coins = engine::PlayerPrefs::GetInt(kCoinsKey, 0) + kRewardCoins;
  engine::PlayerPrefs::SetInt(kCoinsKey, coins);
  engine::PlayerPrefs::Save();
}

}  // namespace game
