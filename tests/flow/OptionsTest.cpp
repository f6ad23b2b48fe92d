// The options as the shipped scenes apply them: the quality bundle and exposure when a
// scene starts, the options screen's sliders and toggles at once, and the files across scenes.
#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "core/VariableAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "presentation/MusicTrackSO.h"
#include "presentation/SoundManager.h"
#include "support/EngineFixture.h"

namespace {

using engine::QualitySettings;
using engine::Scene;

// Loads the shipped scenes, changes options in their assets or through the options screen, and
// checks what reaches the post-processing volume, QualitySettings and the music. Flag and Level
// reach the option assets through data; a scene writes their values to files when it is left, and
// the next one reads them back. This build index must be registered with the scene manager before
// LoadSandbox, and again whenever data is rebuilt. QualitySettings is static, so it is reset
// around each test.
constexpr int kSandbox = 3;

class Options : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QualitySettings::Reset();
    game::RegisterAllTypes();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    data->scenes().SetBuildScene(kSandbox, "scenes/sandbox");
  }
  void TearDown() override {
    data.reset();
    QualitySettings::Reset();
    EngineTest::TearDown();
  }
  game::BooleanSO* Flag(const char* name) {
    return data->assets().Get<game::BooleanSO>(std::string("options/") + name);
  }
  game::FloatVariableRangeSO* Level(const char* name) {
    return data->assets().Get<game::FloatVariableRangeSO>(std::string("options/") + name);
  }
  // Looked up afresh on every call, because loading a scene replaces the active volume and a kept
  // pointer would belong to the old one. Gives null when no volume is active.
  engine::ColorAdjustments* Colour() {
    engine::Volume* v = engine::Volume::active();
    return v ? v->profile->Get<engine::ColorAdjustments>() : nullptr;
  }
  // An effect missing from the profile counts as off. There must be an active volume, which the
  // caller makes sure of by asserting Colour() first.
  template <class T>
  bool On() {
    T* effect = engine::Volume::active()->profile->Get<T>();
    return effect && effect->active;
  }
  // Takes a path below the rows, such as "Music/Track". A missing row fails the test and gives
  // null.
  template <class T>
  T* Widget(const std::string& row) {
    engine::Transform* ui = Scene::Find("UI")->transform();
    engine::Transform* t = ui->Find("OptionsUI/Rows/" + row);
    EXPECT_TRUE(t) << row;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  // A failed ASSERT returns from this helper only; the calling test records the failure and
  // carries on.
  void LoadSandbox() {
    ASSERT_TRUE(data->scenes().LoadScene(kSandbox));
    Frames(2);
  }

  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  std::unique_ptr<engine::GameData> data;
};

TEST_F(Options, EachSceneAppliesQualityBrightnessAndFrameRateWhenItStarts) {
  struct Case {
    bool highQuality, thirty;
    float exposure, contrast;
    engine::ShadowQuality shadows;
    int level, frameRate;
  };
  // Exposure is a base set by the quality plus the brightness: 1.0 + 0.3 = 1.3 for high, 0.5 + 0.3
  // = 0.8 for low. Every expected value differs between the two cases, so the second load has to
  // undo what the first applied.
  for (const Case& c : {Case{true, false, 1.3f, 42.f, engine::ShadowQuality::All, 2, 60},
                        Case{false, true, 0.8f, 10.f, engine::ShadowQuality::Disable, 0, 30}}) {
    SCOPED_TRACE(c.highQuality);
    Flag("high_quality")->Boolean = c.highQuality;
    Flag("fps30")->Boolean = c.thirty;
    Level("brightness")->Value = 0.3f;
    // The scene left behind writes these values, which the new scene's persister reads back.
    LoadSandbox();
    ASSERT_TRUE(Colour());
    EXPECT_NEAR(Colour()->postExposure, c.exposure, 1e-5f);
    EXPECT_FLOAT_EQ(Colour()->contrast, c.contrast);
    EXPECT_EQ(QualitySettings::shadows, c.shadows);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_EQ(QualitySettings::targetFrameRate, c.frameRate);
    EXPECT_EQ(On<engine::DepthOfField>(), c.highQuality);
    EXPECT_EQ(On<engine::Vignette>(), c.highQuality);
    // Stays on at either quality, unlike the two effects above.
    EXPECT_TRUE(On<engine::Tonemapping>());
  }
}
TEST_F(Options, TheOptionsScreenAppliesEachChangeAtOnceAndTheFilesKeepIt) {
  Flag("high_quality")->Boolean = true;
  Flag("fps30")->Boolean = false;
  Flag("gore")->Boolean = false;
  Level("brightness")->Value = 0.f;
  Level("music_volume")->Value = 0.5f;
  LoadSandbox();
  // The screen is opened directly, without a button; the frame after it lets the widgets take
  // their values from the assets.
  Scene::Find("UI")->transform()->Find("OptionsUI")->gameObject()->SetActive(true);
  Frames(1);
  auto* music = Widget<engine::Slider>("Music/Track");
  ASSERT_TRUE(music);
  EXPECT_FLOAT_EQ(music->value(), 0.5f);
  // The toggle is the inverse of its flag: fps30 false shows as on, and switching it off below
  // sets fps30.
  EXPECT_TRUE(Widget<engine::Toggle>("Fps/Box")->isOn());  // on means 60

  // Volumes are heard at once: the music player follows the slider.
  auto* sound = game::SoundManager::Instance.get();
  ASSERT_TRUE(sound && sound->musicPlayer);
  const float before = sound->musicPlayer->volume;
  music->SetValue(0.25f);
  EXPECT_FLOAT_EQ(Level("music_volume")->Value, 0.25f);
  // The option multiplies the player's volume, so going from 0.5 to 0.25 halves it whatever the
  // track's own level is.
  EXPECT_NEAR(sound->musicPlayer->volume, before / 2, 1e-5f);

  // High quality's base of 1.0 plus 0.4 gives 1.4.
  Widget<engine::Slider>("Brightness/Track")->SetValue(0.4f);
  EXPECT_NEAR(Colour()->postExposure, 1.4f, 1e-5f);

  // Low quality at once, but the exposure keeps its base until the brightness is applied again.
  Widget<engine::Toggle>("Quality/Box")->SetIsOn(false);
  Frames(1);
  EXPECT_FALSE(Flag("high_quality")->Boolean);
  EXPECT_FLOAT_EQ(Colour()->contrast, 10.f);
  EXPECT_EQ(QualitySettings::shadows, engine::ShadowQuality::Disable);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_NEAR(Colour()->postExposure, 1.4f, 1e-5f);

  Widget<engine::Toggle>("Fps/Box")->SetIsOn(false);
  EXPECT_TRUE(Flag("fps30")->Boolean);
  EXPECT_EQ(QualitySettings::targetFrameRate, 30);
  Widget<engine::Toggle>("Gore/Box")->SetIsOn(true);
  EXPECT_TRUE(Flag("gore")->Boolean);

  // A restart: the scene is left (its persister writes the files), the game closes, and a
  // new start reads the authored assets, then the files, and applies them.
  ASSERT_TRUE(data->scenes().LoadScene(engine::SceneManager::kMenu));
  data.reset();
  // Clears the static settings, so the 30 checked after the restart has to come from the stored
  // options being applied again.
  QualitySettings::Reset();
  data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
  // The earlier registration went with the old GameData, so the new scene manager needs its own.
  data->scenes().SetBuildScene(kSandbox, "scenes/sandbox");
  LoadSandbox();
  EXPECT_TRUE(Flag("fps30")->Boolean);
  EXPECT_TRUE(Flag("gore")->Boolean);
  EXPECT_FLOAT_EQ(Level("music_volume")->Value, 0.25f);
  EXPECT_EQ(QualitySettings::targetFrameRate, 30);
  // The stored brightness of 0.4 on low quality's base of 0.5; before the restart the exposure
  // still stood at 1.4.
  EXPECT_NEAR(Colour()->postExposure, 0.9f, 1e-5f);  // low quality's base now
}

// The title screen's music is heard at its track's level times the music option, and the
// options screen's slider moves it at once, down to silence.
TEST_F(Options, TheMenuMusicFollowsTheMusicOption) {
  // Captures the mixed output in memory, so the test can measure what would be heard as well as
  // the volume field.
  auto device = engine::AudioDevice::CreateLoopback(22050);
  ASSERT_TRUE(device);
  // Keeps the menu from leaving for the tutorial while its music is being measured.
  data->assets().Get<game::BooleanSO>("characters/has_done_tut")->Boolean = true;
  Level("music_volume")->Value = 1.f;
  ASSERT_TRUE(data->LoadFirstScene("menu"));
  Frames(2);
  engine::GameObject* menuMusic = Scene::Find("MenuMusic");
  ASSERT_TRUE(menuMusic);
  auto* player = menuMusic->GetComponent<engine::AudioSource>();
  const float trackLevel = data->assets().Get<game::MusicTrackSO>("music_tracks/menu_theme")->Volume;
  ASSERT_TRUE(player && player->isPlaying());
  Scene::Find("UI")->transform()->Find("OptionsUI")->gameObject()->SetActive(true);
  Frames(1);
  auto* slider = Widget<engine::Slider>("Music/Track");
  ASSERT_TRUE(slider);
  for (float option : {1.f, 0.5f, 0.f}) {
    SCOPED_TRACE(option);
    // On the first pass the slider already stands at 1, so that pass checks the level the menu
    // started with.
    slider->SetValue(option);
    EXPECT_FLOAT_EQ(player->volume, trackLevel * option);
    Tick(0.1f);  // what was mixed before the change
    device->ClearCaptured();
    Tick(0.5f);
    double energy = 0;
    // Squared so that positive and negative samples do not cancel out. The two limits below lie
    // far apart, which leaves room for small residues in silence without taking them for music.
    for (float s : device->captured()) energy += double(s) * s;
    if (option > 0)
      EXPECT_GT(energy, 1e-2) << "the menu theme is heard";
    else
      EXPECT_LT(energy, 1e-6) << "the option at 0 silences it";
  }
}

TEST_F(Options, AValueOutsideItsSliderIsBroughtInWithOneLine) {
  Level("music_volume")->Value = 7.f;
  LoadSandbox();
  // Starts after the scene has loaded, so only lines logged from opening the options screen
  // onwards are counted.
  testing_support::LogCapture log;
  Scene::Find("UI")->transform()->Find("OptionsUI")->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(Level("music_volume")->Value, 1.f);
  size_t lines = 0;
  // The comparison adds 1 for a line that contains the text and 0 otherwise; the rest of the
  // message is left open.
  for (const std::string& line : log.lines()) lines += line.find("music_volume is 7") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

}  // namespace
