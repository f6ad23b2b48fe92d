// The sandbox under a real display, on a desktop OpenGL context and on an
// OpenGL ES 3.0 one (what phones have): the saved frame must show the fighters
// and the on-screen controls, not a blank or one-colour picture, and no shader
// may fail to build. Skips where no window (or no ES context) can be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ScreenshotPixels.h"
#include "app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

using display_test::Load;
using display_test::Pixels;

// Share of the pixels in a rectangle (screen points) that are saturated or bright: drawn
// content in the game's colours rather than the grey floor and walls.
double VividShare(const Pixels& img, int x0, int y0, int x1, int y1) {
  int vivid = 0, all = 0;
  for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(img.width - 1, x1); ++x) {
      const unsigned char* p = img.At(x, y);
      int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
      vivid += hi - lo > 45 || lo > 190;
      ++all;
    }
  return all ? double(vivid) / all : 0.0;
}

class SandboxScreenshot : public testing::TestWithParam<bool> {};

TEST_P(SandboxScreenshot, ShowsEveryFighterAndTheControls) {
  const bool gles = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / (gles ? "brawler-sandbox-shot-es" : "brawler-sandbox-shot");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto png = dir / "sandbox.png";

  game::AppOptions options;
  options.scene = "sandbox";
  options.host.seed = 1;
  options.host.frames = 140;  // the scene's opening fade is over
  options.host.screenshot = png.string();
  options.host.dataDir = (dir / "data").string();
  options.host.gles = gles;
  options.touchControls = true;  // a desktop window hides the on-screen controls in keyboard mode
  struct Seen {
    std::string name;
    engine::Vector3 screen;
  };
  std::vector<Seen> fighters;
  std::vector<std::pair<std::string, engine::Rect>> buttons;
  options.host.onLastFrame = [&] {
    for (const char* name : {"AttackButton", "HeavyButton", "CastButton", "StartButton"})
      if (engine::GameObject* go = engine::Scene::Find(name))
        if (auto* rt = go->GetComponent<engine::RectTransform>()) buttons.push_back({name, rt->worldRect()});
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (const char* tag : {"Player", "Enemy"})
      for (engine::GameObject* go : engine::Scene::FindGameObjectsWithTag(tag))
        fighters.push_back(
            {go->name, cam->WorldToScreenPoint(go->transform()->position() + engine::Vector3(0, 1.1f, 0))});
  };
  testing_support::LogCapture log;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = game::RunApp(options);
  testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "no window could be opened";
  ASSERT_EQ(code, 0);
  // Every shader built: the 3D passes log a failed one, the UI's back end prints it.
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("shader"), std::string::npos) << line;
    EXPECT_EQ(line.find("OpenGL renderer unavailable"), std::string::npos) << line;
  }
  EXPECT_EQ(errors.find("ERROR"), std::string::npos) << errors;

  Pixels img;
  ASSERT_TRUE(Load(png, img)) << png;
  // Not blank, not one colour: a real frame has many distinct colours.
  std::set<int> colours;
  for (size_t i = 0; i + 2 < img.rgb.size(); i += 3 * 7)
    colours.insert(img.rgb[i] << 16 | img.rgb[i + 1] << 8 | img.rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u);

  // Each fighter stands in view, and where its body is drawn the picture is not
  // the grey floor: its colours (saturated hues, or the player's white) show.
  ASSERT_GE(fighters.size(), 8u) << "the player, six enemies and the boss";
  for (const Seen& f : fighters) {
    int cx = int(f.screen.x), cy = int(f.screen.y);
    ASSERT_TRUE(f.screen.z > 0 && cx >= 0 && cy >= 0 && cx < img.width && cy < img.height) << f.name << " out of view";
    // Over 20 of the 17 by 29 pixels around its chest.
    EXPECT_GT(VividShare(img, cx - 8, cy - 14, cx + 8, cy + 14), 20.0 / (17 * 29))
        << f.name << " at " << cx << "," << cy << " is not visible";
  }

  // The on-screen controls are drawn in their colours where they stand.
  ASSERT_EQ(buttons.size(), 4u);
  for (const auto& [name, r] : buttons)
    EXPECT_GT(VividShare(img, int(r.x) + 4, int(r.y) + 4, int(r.x + r.width) - 4, int(r.y + r.height) - 4), 0.6)
        << name << " is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Contexts, SandboxScreenshot, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "GLES" : "Desktop"; });

}  // namespace
