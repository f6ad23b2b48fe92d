#include "platform/app/App.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/app/RegisterAllTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Display.h"
#include "platform/render/Showcase.h"
#include "platform/scene/GameData.h"
#include "platform/storage/DataFolder.h"

namespace engine {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
  CLI::App cli{"brawler: a 3D action brawler"};
  cli.add_flag("--headless", o.headless, "run with no window, GPU or sound device, at a fixed 1/60 s step");
  cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  uint64_t seed = 0;
  auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random source");
  cli.add_option("--data-dir", o.dataDir, "the persistent data folder");
  cli.add_option("--scene", o.scene, "first scene")->check(CLI::IsMember({"menu", "arena", "tutorial", "showcase"}));
  cli.add_option("--screenshot", o.screenshot, "render --frames frames, save the last one as this PNG, exit");
  cli.add_flag("--autoplay", o.autoplay, "let the built-in bot play the player's part");
  cli.add_option("--levels", o.levels, "arena levels for --autoplay")->check(CLI::PositiveNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*seedOpt) o.seed = seed;
  return std::nullopt;
}

namespace {

// Data set-up: the persistent data folder (--data-dir), every asset, the scene
// manager, then the first scene. Destroyed before the engine, so the scene's
// persisters save on the way out.
std::unique_ptr<GameData> StartData(Engine& engine, const AppOptions& options) {
  auto data = std::make_unique<GameData>(engine, BRAWLER_ASSET_DIR, options.dataDir);
  if (options.scene == "showcase")  // the renderer's demonstration scene, built in code
    BuildShowcaseScene(*engine.SetScene(std::make_unique<Scene>(options.scene)), BRAWLER_ASSET_DIR);
  else if (!data->LoadFirstScene(options.scene))
    engine.SetScene(std::make_unique<Scene>(options.scene));
  return data;
}

}  // namespace

int RunApp(const AppOptions& options) {
  RegisterAllTypes();
  Time::Reset();
  Random::InitState(options.seed ? *options.seed : uint64_t(std::random_device{}()));

  Engine engine;
  std::unique_ptr<GameData> data = StartData(engine, options);

  // The window and renderer (the null renderer when headless); --screenshot saves the last frame.
  Display display(engine, {options.headless, options.screenshot, options.frames,
                           ResolveDataFolder(options.dataDir) / "screenshots"});
  if (!display.ready()) return 1;
  const bool headless = display.headless();
  const int frameLimit = display.frameLimit();

  using Clock = std::chrono::steady_clock;
  double totalMs = 0, worstMs = 0;
  int frames = 0;
  const float step = 1.f / 60.f;
  auto last = Clock::now();
  while (!engine.quitRequested() && (frameLimit == 0 || frames < frameLimit)) {
    auto begin = Clock::now();
    float delta = step;
    if (!display.fixedStep()) {
      delta = std::chrono::duration<float>(begin - last).count();
      last = begin;
    }
    display.BeginFrame(frames);
    engine.Tick(delta);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    ++frames;
    if (frameLimit == 0 && headless && frames >= 600) break;  // a bare headless run is a smoke run
    display.EndFrame(begin);
  }

  std::printf("%s\n", fmt::format("frames {} | simulated {:.2f} s | mean frame {:.3f} ms | worst frame {:.3f} ms",
                                  frames, Time::time, frames ? totalMs / frames : 0.0, worstMs)
                          .c_str());
  return display.succeeded() ? 0 : 1;
}

}  // namespace engine
