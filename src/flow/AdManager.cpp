#include "flow/AdManager.h"

#include "flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"
#include "presentation/SoundManager.h"
#include "presentation/StupidSoundManager.h"

namespace game {

namespace {
constexpr int kArenaIndex = 1;
constexpr float kReadyPoll = 1.f;        // s of scaled time between readiness checks
constexpr int kRoundsBeforeNotice = 10;  // polls before a placement that never loads is logged
}  // namespace

void AdManager::Bind() {
  engine::RegisterType<AdManager, engine::Component>("AdManager")
      .Field("gameId", &AdManager::gameId)
      .Field("interstitialID", &AdManager::interstitialID)
      .Field("rewardedId", &AdManager::rewardedId)
      .Field("testMode", &AdManager::testMode)
      .Field("lm", &AdManager::lm)
      .Field("OnRewardedAdFinished", &AdManager::OnRewardedAdFinished)
      .Method("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
      .Method("ShowRewardedAd", &AdManager::ShowRewardedAd);
}

void AdManager::Start() {
  lm = engine::Scene::FindObjectOfType<LevelManager>();
  engine::AdService::Get().AddListener(this);
  listening_ = true;
  engine::AdService::Get().Initialize(gameId, testMode);
}

void AdManager::OnDestroy() {
  if (listening_) engine::AdService::Get().RemoveListener(this);
  listening_ = false;
  // Taken down under an advertisement: the next scene starts at time scale 1 anyway, and
  // the silenced sound belongs to this scene.
}

void AdManager::ShowInterstitialAd() { StartCoroutine(adCorou(interstitialID)); }
void AdManager::ShowRewardedAd() { StartCoroutine(adCorou(rewardedId)); }

engine::Routine AdManager::adCorou(std::string id) {
  engine::Log("Loading Ad: " + id);
  engine::AdService::Get().Load(id);
  for (int round = 1;; ++round) {
    // An advertisement on screen holds time at 0, so this wait also outlasts it.
    const bool ready = engine::AdService::Get().IsReady(id);
    co_await engine::WaitForSeconds(kReadyPoll);
    if (ready && !adOnScreen_) break;
    if (round == kRoundsBeforeNotice)
      engine::Log("Ad " + id + " is still not ready after " + std::to_string(kRoundsBeforeNotice) +
                  " s; still waiting");
  }
  engine::AdService::Get().Show(id);
}

bool AdManager::InArena() const { return lm && lm->currentIndex == kArenaIndex; }

void AdManager::Silence(bool silent) {
  // The arena lowers its volume levels; the other scenes switch their audio objects off.
  if (InArena()) {
    if (auto* sound = SoundManager::Instance.get()) silent ? sound->ShutUpAll() : sound->UnShutAll();
  } else if (auto* quiet = StupidSoundManager::Instance.get()) {
    silent ? quiet->ShutUp() : quiet->UnShut();
  }
}

void AdManager::OnAdsReady(const std::string& placementId) { (void)placementId; }

void AdManager::OnAdsDidStart(const std::string& placementId) {
  (void)placementId;
  adOnScreen_ = true;
  Silence(true);
  engine::Time::timeScale = 0.f;
}

void AdManager::OnAdsDidFinish(const std::string& placementId, engine::AdResult result) {
  // A show refused while another advertisement is up leaves that one frozen and silent.
  const bool refusedUnderAnother =
      result == engine::AdResult::Failed && adOnScreen_ && engine::AdService::Get().IsShowingAd();
  if (!refusedUnderAnother) {
    adOnScreen_ = false;
    Silence(false);
    engine::Time::timeScale = 1.f;
  }
  if (result == engine::AdResult::Failed)
    engine::LogWarning("The ad did not finish due to an error.");
  else if (result == engine::AdResult::Finished && placementId == rewardedId && OnRewardedAdFinished)
    OnRewardedAdFinished->Raise();
  lm = engine::Scene::FindObjectOfType<LevelManager>();
}

void AdManager::OnAdsDidError(const std::string& message) {
  engine::Log("Advertising: " + message);
  engine::Time::timeScale = 1.f;
}

void AdManager::OnAdsShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) {
  engine::Log("Error showing Ad Unit " + adUnitId + ": " + engine::AdShowErrorName(error) + " - " + message);
}

}  // namespace game
