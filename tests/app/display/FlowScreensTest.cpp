// The screens a player must see, rendered under a real display: the title
// screen, the HUD mid-fight, the pause menu, the win and lose screens, the
// tutorial room, the loadout screen and a test advertisement. Each
// frame must show its named canvas (its title's colour where the title stands),
// not a blank picture. Skips where no window can be opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ScreenshotPixels.h"
#include "app/App.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "flow/CharacterSelect.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/reflect/AssetDatabase.h"
#include "player/ComboTextHandler.h"
#include "ui/CanvasHelper.h"

namespace {

using display_test::Load;
using display_test::Pixels;

struct Screen {
  std::string name;
  std::string scene;
  // Acts on the running game after frame n.
  std::function<void(int)> act;
  // Where the canvas's title (or the bar) stands, in image pixels from the top-left, and its colour.
  int x0, y0, x1, y1;
  float r, g, b;
};

void Raise(const char* channel) {
  if (auto* e = engine::AssetDatabase::Main()->Get<game::GameEvent>(channel)) e->Raise();
}

class FlowScreens : public testing::TestWithParam<Screen> {};

TEST_P(FlowScreens, ShowWhatAPlayerMustSee) {
  const Screen& s = GetParam();
  // One folder per test process: other checkouts on this machine render the same screens.
  const auto dir = std::filesystem::temp_directory_path() / ("brawler-flow-shots-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto png = dir / (s.name + ".png");
  std::filesystem::remove(png);
  game::AppOptions options;
  options.scene = s.scene;
  options.host.seed = 1;
  options.host.frames = 240;
  options.host.screenshot = png.string();
  options.host.dataDir = (dir / ("data-" + s.name)).string();
  std::filesystem::remove_all(options.host.dataDir);
  options.host.onFrame = s.act;
  testing::internal::CaptureStdout();
  int code = game::RunApp(options);
  engine::SimulatedAdService::Default().Reset();
  testing::internal::GetCapturedStdout();
  if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "no window could be opened";
  ASSERT_EQ(code, 0);
  Pixels img;
  ASSERT_TRUE(Load(png, img)) << png;
  ASSERT_EQ(img.width, 1280);
  std::set<int> colours;
  for (size_t i = 0; i + 2 < img.rgb.size(); i += 3 * 7)
    colours.insert(img.rgb[i] << 16 | img.rgb[i + 1] << 8 | img.rgb[i + 2]);
  EXPECT_GT(colours.size(), 40u) << s.name << ": a blank frame";
  int matching = 0;
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) {
      const unsigned char* p = &img.rgb[size_t(y * img.width + x) * 3];
      if (std::abs(p[0] - s.r * 255) < 30 && std::abs(p[1] - s.g * 255) < 30 && std::abs(p[2] - s.b * 255) < 30)
        ++matching;
    }
  EXPECT_GT(matching, 400) << s.name << ": its canvas is not where a player looks; see " << png;
}

// A fresh data folder is a first start, which heads for the tutorial: the menu shot is a
// returning player's menu.
void ReturningPlayer(int frame) {
  if (frame != 5) return;
  if (auto* select = engine::Scene::FindObjectOfType<game::CharacterSelect>(true)) {
    select->CancelInvoke();
    select->tutorialLoadText->SetActive(false);
    select->theRest->SetActive(true);
    select->SetCharIndex(5);
  }
}

void OptionsFromTheMenu(int frame) {
  ReturningPlayer(frame);
  if (frame != 6) return;
  if (auto* ui = engine::Scene::Find("UI")) ui->transform()->Find("OptionsUI")->gameObject()->SetActive(true);
}

// The menu's rewarded button; the test advertisement then stays up for the shot, its skip control showing.
void WatchAnAd(int frame) {
  ReturningPlayer(frame);
  if (frame == 6) {
    engine::SimulatedAdService::Default().settings.showSeconds = 60.f;
    engine::SimulatedAdService::Default().settings.skipAfterSeconds = 0.2f;
  }
  if (frame == 8)
    if (auto* ui = engine::Scene::Find("UI"))
      ui->transform()->Find("PlayUI/TheRest/RewardedAdButton")->gameObject()->SendMessage("Press");
}

// The loadout screen from the pause menu, on the heavy attack's slot.
void OpenTheLoadout(int frame) {
  if (frame == 150)
    if (auto* ch = engine::Scene::FindObjectOfType<game::CanvasHelper>()) ch->TogglePause();
  if (frame == 152)
    if (auto* ui = engine::Scene::Find("UI"))
      ui->transform()->Find("PauseUI/Menu/AbilitiesButton")->gameObject()->SendMessage("Press");
}

void StartFight(int frame) {
  if (frame != 130) return;
  if (auto* start = engine::Scene::Find("StartButton")) start->SendMessage("Press");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FlowScreens,
    testing::Values(Screen{"menu", "menu", ReturningPlayer, 60, 40, 560, 170, 1.f, 0.85f, 0.35f},
                    Screen{"options", "menu", OptionsFromTheMenu, 500, 30, 780, 95, 1.f, 0.85f, 0.35f},
                    Screen{"tutorial", "tutorial", nullptr, 520, 40, 760, 80, 1.f, 0.85f, 0.35f},
                    Screen{"advertisement", "menu", WatchAnAd, 400, 85, 880, 135, 1.f, 0.8f, 0.2f},
                    Screen{"loadout", "sandbox", OpenTheLoadout, 500, 30, 780, 80, 1.f, 0.85f, 0.35f},
                    Screen{"hud", "sandbox",
                           [](int frame) {
                             StartFight(frame);
                             if (frame != 200) return;
                             auto players = engine::Scene::FindGameObjectsWithTag("Player");
                             if (!players.empty())
                               if (auto* stats = players[0]->GetComponent<game::EntityStats>())
                                 stats->DealHealthDamage(3);
                             auto enemies = engine::Scene::FindGameObjectsWithTag("Enemy");
                             if (auto* combo = engine::Scene::FindObjectOfType<game::ComboTextHandler>();
                                 combo && !enemies.empty())
                               for (int hit = 0; hit < 3; ++hit) combo->AddToCombo(enemies[0]);
                           },
                           // The health bar's remaining red.
                           26, 22, 200, 44, 0.85f, 0.15f, 0.15f},
                    Screen{"pause", "sandbox",
                           [](int frame) {
                             if (frame == 150)
                               if (auto* ch = engine::Scene::FindObjectOfType<game::CanvasHelper>()) ch->TogglePause();
                           },
                           440, 30, 840, 110, 1.f, 0.85f, 0.35f},
                    Screen{"win", "sandbox",
                           [](int frame) {
                             StartFight(frame);
                             if (frame == 140) Raise("events/level_won");
                           },
                           340, 100, 940, 200, 1.f, 0.85f, 0.3f},
                    Screen{"lose", "sandbox",
                           [](int frame) {
                             StartFight(frame);
                             if (frame == 140) Raise("events/player_death");
                           },
                           340, 100, 940, 200, 0.95f, 0.25f, 0.2f}),
    [](const testing::TestParamInfo<Screen>& info) { return info.param.name; });

}  // namespace
