// Advertisements as the shipped menu and arena show them through the simulated service:
// the game freezes and goes quiet under one, a rewarded one watched to the end pays once,
// and a failed, skipped, refused or never-loading one pays nothing and leaves the game running.
#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "core/VariableAssets.h"
#include "flow/AdManager.h"
#include "flow/CoinManager.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "presentation/SoundManager.h"
#include "presentation/StupidSoundManager.h"
#include "support/EngineFixture.h"

namespace {

using engine::AdResult;
using engine::PlayerPrefs;
using engine::Scene;
using engine::Time;

// The fixture opens real scenes from the shipped data and presses their real buttons. The
// advertisement service and the stored preferences outlive a single test, so both are cleared
// before and after each one.
class Ads : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    // `Default()` is one service shared by all tests; without a reset, settings such as
    // `neverReady` would carry over into the next.
    service().Reset();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    PlayerPrefs::DeleteAll();
    data->assets().Get<game::BooleanSO>("characters/has_done_tut")->Boolean = true;
  }
  void TearDown() override {
    service().Reset();
    // The game data was built on the fixture's engine, so it goes before the base class takes that
    // down.
    data.reset();
    PlayerPrefs::DeleteAll();
    EngineTest::TearDown();
  }
  static engine::SimulatedAdService& service() { return engine::SimulatedAdService::Default(); }
  void Open(const char* scene) {
    ASSERT_TRUE(data->LoadFirstScene(scene));
    Frames(2);
  }
  // Calls the button directly, with no pointer input. A failed ASSERT here leaves only this
  // helper, and the calling test goes on.
  void Press(const std::string& path) {
    engine::Transform* t = Scene::Find("UI")->transform()->Find(path);
    ASSERT_TRUE(t) << path;
    t->gameObject()->GetComponent<engine::Button>()->Press();
  }
  // Runs frames until an advertisement covers the game, at most `seconds` of real time.
  bool WaitForAd(float seconds = 4.f) {
    // Counts 60 frames to the second, so the default 4 s allows 240 frames. It stops at the first
    // frame with an advertisement up, and false means that the whole wait went by without one.
    for (int f = 0; f < int(seconds * 60) && !service().IsShowingAd(); ++f) Frames(1);
    return service().IsShowingAd();
  }
  // The menu's music object, or null when the manager or its list is missing. The menu is silenced
  // by switching this object off, so the tests look at `activeSelf`.
  engine::GameObject* MenuMusic() {
    auto* quiet = game::StupidSoundManager::Instance.get();
    return quiet && !quiet->audioSources.empty() ? quiet->audioSources[0].get() : nullptr;
  }

  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  std::unique_ptr<engine::GameData> data;
};

TEST_F(Ads, ARewardedAdvertisementPaysOnlyWhenWatchedToTheEnd) {
  enum class End { WatchedThrough, SkipControl, FailsToPlay };
  struct Case {
    const char* name;
    End end;
    int coins;
  };
  Open("menu");
  for (const Case& c : {Case{"finished", End::WatchedThrough, 50}, Case{"skipped", End::SkipControl, 0},
                        Case{"failed", End::FailsToPlay, 0}}) {
    SCOPED_TRACE(c.name);
    // The menu stays open across the three cases, so the 50 coins of the first must be cleared
    // before the others can show 0.
    PlayerPrefs::SetInt("coins", 0);
    // Set on each pass, so that only the failing case runs with it.
    service().settings.failShows = c.end == End::FailsToPlay;
    testing_support::LogCapture log;
    Press("PlayUI/TheRest/RewardedAdButton");
    if (c.end == End::FailsToPlay) {
      // The failure arises during this wait: the request is made, but nothing ever covers the
      // game.
      EXPECT_FALSE(WaitForAd());
      EXPECT_TRUE(
          log.Contains("Error showing Ad Unit Rewarded_Android: VideoPlayerError - the test advertisement "
                       "failed to play"));
      EXPECT_TRUE(log.Contains("The ad did not finish due to an error."));
    } else {
      ASSERT_TRUE(WaitForAd());
      EXPECT_EQ(Time::timeScale, 0.f);
      EXPECT_FALSE(MenuMusic()->activeSelf()) << "silent while it shows";
      if (c.end == End::WatchedThrough) {
        Tick(6.2f);  // the countdown runs in real time while the game is frozen
      } else {
        // Fetched while the control is still hidden, to follow it from hidden at 1 s to visible at
        // 1 + 2.2 = 3.2 s.
        engine::GameObject* skip = service().showing()->skipControl;
        Tick(1.f);
        EXPECT_FALSE(skip->activeSelf()) << "no skip in the first seconds";
        Tick(2.2f);
        ASSERT_TRUE(skip->activeSelf());
        skip->GetComponent<engine::Button>()->Press();
      }
      Frames(1);
      EXPECT_FALSE(service().IsShowingAd());
    }
    // Shared by all three endings: whether the advertisement finished, was skipped or never
    // played, the game must be running and audible.
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(MenuMusic()->activeSelf());
    // The default of -1 keeps a missing key from passing as the 0 coins expected after a skip or a
    // failure.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), c.coins);
    // The stored amount is right at once; the menu's own counter gets a little time to follow it.
    Tick(0.6f);
    EXPECT_EQ(Scene::FindObjectOfType<game::CoinManager>()->coins, c.coins) << "the counter shows it";
  }
}

TEST_F(Ads, TwoRequestsShowOneAfterTheOtherAndEachPaysOnce) {
  Open("menu");
  PlayerPrefs::SetInt("coins", 0);
  Press("PlayUI/TheRest/RewardedAdButton");
  Press("PlayUI/TheRest/RewardedAdButton");
  ASSERT_TRUE(WaitForAd());
  // Ends the advertisement without its countdown. The reward must be stored within this call,
  // since no frame runs before the check.
  service().EndShowing(AdResult::Finished);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 50);
  // The second waited under the first and comes once the game runs again.
  ASSERT_TRUE(WaitForAd());
  EXPECT_EQ(Time::timeScale, 0.f);
  service().EndShowing(AdResult::Finished);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 100);
  EXPECT_FALSE(WaitForAd(3.f)) << "no third";
  EXPECT_EQ(Time::timeScale, 1.f);

  // A show the service refuses while one is up leaves that one frozen and silent, and pays nothing.
  Press("PlayUI/TheRest/RewardedAdButton");
  ASSERT_TRUE(WaitForAd());
  testing_support::LogCapture log;
  // Goes straight to the service, because a second press of the button would wait its turn, as
  // above, and never be refused.
  service().Show("Rewarded_Android");
  EXPECT_TRUE(
      log.Contains("Error showing Ad Unit Rewarded_Android: AlreadyShowing - an advertisement is already showing"));
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_FALSE(MenuMusic()->activeSelf());
  // Skipping pays nothing, so a total still at 100 also shows that the refused request paid
  // nothing.
  service().EndShowing(AdResult::Skipped);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 100);
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(Ads, APlacementThatNeverLoadsShowsNothingAndSaysSoOnce) {
  Open("menu");
  service().settings.neverReady = true;
  testing_support::LogCapture log;
  Press("PlayUI/TheRest/RewardedAdButton");
  // 25 s goes past the 10 s mark more than twice, so a count of one shows that the notice is not
  // repeated every 10 s.
  EXPECT_FALSE(WaitForAd(25.f));
  EXPECT_TRUE(log.Contains("Loading Ad: Rewarded_Android"));
  EXPECT_EQ(log.Count("Ad Rewarded_Android is still not ready after 10 s; still waiting"), 1u);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 0);
}

TEST_F(Ads, InTheArenaTheVolumeLevelsAreSilencedAndRestored) {
  Open("arena");
  auto* sound = game::SoundManager::Instance.get();
  ASSERT_TRUE(sound && sound->musicPlayer);
  // The arena is silenced through volume levels, so the level is kept for comparison. It must be
  // above 0, or the silence check below would prove nothing.
  const float music = sound->musicPlayer->volume;
  ASSERT_GT(music, 0.f);
  Scene::FindObjectOfType<game::AdManager>()->ShowInterstitialAd();
  ASSERT_TRUE(WaitForAd());
  EXPECT_EQ(sound->musicPlayer->volume, 0.f);
  // Read just before the end, so the comparison covers only what finishing the advertisement does.
  const int coins = PlayerPrefs::GetInt("coins", 0);
  service().EndShowing(AdResult::Finished);
  EXPECT_FLOAT_EQ(sound->musicPlayer->volume, music);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), coins) << "a finished interstitial pays nothing";
}

}  // namespace
