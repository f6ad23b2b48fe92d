// AdManager: the game's one contact with the advertising service. Controls ask
// for the interstitial or the rewarded placement; while an advertisement covers
// the game it is frozen (time scale 0) and silent, and a rewarded one watched to
// the end raises the reward channel (the coin counter pays).
#pragma once

#include <string>

#include "core/GameEvent.h"
#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class LevelManager;

class AdManager : public engine::Component, public engine::AdListener {
 public:
  static void Bind();

  /// The game's identifier with the advertising service.
  std::string gameId;
  std::string interstitialID;
  std::string rewardedId;
  /// Ask the service for test advertisements.
  bool testMode = true;
  /// The scene's level flow; tells the arena (build index 1) from the other scenes.
  engine::Ptr<LevelManager> lm;
  GameEvent* OnRewardedAdFinished = nullptr;

  void Start() override;
  void OnDestroy() override;

  void ShowInterstitialAd();
  void ShowRewardedAd();

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsDidStart(const std::string& placementId) override;
  void OnAdsDidFinish(const std::string& placementId, engine::AdResult result) override;
  void OnAdsDidError(const std::string& message) override;
  void OnAdsShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) override;

 private:
  engine::Routine adCorou(std::string id);
  bool InArena() const;
  void Silence(bool silent);
  bool listening_ = false;
  /// An advertisement covers the game: a second request waits for it to end.
  bool adOnScreen_ = false;
};

}  // namespace game
