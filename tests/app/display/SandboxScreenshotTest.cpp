// The sandbox under a real display: the saved frame must show the fighters, not
// a blank or one-colour picture. Skips where no window can be opened.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Screen points have their origin at the bottom-left; image rows start at the top.
  const unsigned char* At(int x, int y) const { return &rgb[size_t((height - 1 - y) * width + x) * 3]; }
};

bool Load(const std::filesystem::path& file, Pixels& out) {
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &out.width, &out.height, &channels, 3);
  if (!data) return false;
  out.rgb.assign(data, data + size_t(out.width) * out.height * 3);
  stbi_image_free(data);
  return true;
}

TEST(SandboxScreenshot, ShowsEveryFighter) {
  const auto dir = std::filesystem::temp_directory_path() / "brawler-sandbox-shot";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto png = dir / "sandbox.png";

  game::AppOptions options;
  options.scene = "sandbox";
  options.host.seed = 1;
  options.host.frames = 140;  // the scene's opening fade is over
  options.host.screenshot = png.string();
  options.host.dataDir = (dir / "data").string();
  struct Seen {
    std::string name;
    engine::Vector3 screen;
  };
  std::vector<Seen> fighters;
  options.host.onLastFrame = [&] {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (const char* tag : {"Player", "Enemy"})
      for (engine::GameObject* go : engine::Scene::FindGameObjectsWithTag(tag))
        fighters.push_back(
            {go->name, cam->WorldToScreenPoint(go->transform()->position() + engine::Vector3(0, 1.1f, 0))});
  };
  testing::internal::CaptureStdout();
  int code = game::RunApp(options);
  testing::internal::GetCapturedStdout();
  if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "no window could be opened";
  ASSERT_EQ(code, 0);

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
    int vivid = 0;
    for (int y = std::max(0, cy - 14); y <= std::min(img.height - 1, cy + 14); ++y)
      for (int x = std::max(0, cx - 8); x <= std::min(img.width - 1, cx + 8); ++x) {
        const unsigned char* p = img.At(x, y);
        int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        if (hi - lo > 45 || lo > 190) ++vivid;
      }
    EXPECT_GT(vivid, 20) << f.name << " at " << cx << "," << cy << " is not visible";
  }
}

}  // namespace
