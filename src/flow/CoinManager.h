// CoinManager: the coin counter. Shows the balance kept in the preferences store
// (refreshed twice a second) and pays the rewarded advertisement's reward.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class CoinManager : public engine::Component {
 public:
  static constexpr const char* kCoinsKey = "coins";
  static constexpr int kRewardCoins = 50;

  int coins = 0;
  engine::Ptr<engine::Text> coinText;

  static void Bind();
  /// The stored balance; a negative one is reported and read as 0 so nothing is bought on credit.
  static int ReadBalance();

  void Awake() override;
  void UpdateCoinUI();
  void CoinReward();
};

}  // namespace game
