#include "platform/app/App.h"

#include <SDL.h>
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "platform/anim/AnimationSystem.h"
#include "platform/app/AutoplayBot.h"
#include "platform/app/DesktopControls.h"
#include "platform/app/RegisterAllTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/Showcase.h"
#include "platform/render/Window.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UIGL.h"
#include "platform/ui/UISystem.h"

namespace engine {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
  CLI::App cli{"brawler: a 3D action brawler"};
  cli.add_flag("--headless", o.headless, "run with no window, GPU or sound device, at a fixed 1/60 s step");
  cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  uint64_t seed = 0;
  auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random source");
  cli.add_option("--data-dir", o.dataDir, "the persistent data folder");
  cli.add_option("--scene", o.scene, "first scene")
      ->check(CLI::IsMember({"menu", "arena", "tutorial", "sandbox", "showcase"}));
  cli.add_option("--screenshot", o.screenshot, "render --frames frames, save the last one as this PNG, exit");
  cli.add_flag("--autoplay", o.autoplay, "let the built-in bot play the player's part");
  cli.add_flag("--touch", o.touchControls,
               "play a window with the on-screen joystick and buttons instead of the keyboard");
  cli.add_option("--levels", o.levels, "arena levels for --autoplay")->check(CLI::PositiveNumber);
  cli.add_option("--max-seconds", o.maxSeconds, "stop after T seconds of game time")->check(CLI::NonNegativeNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*seedOpt) o.seed = seed;
  return std::nullopt;
}

std::string AutoplaySummary(const AppResult& r) {
  return fmt::format("autoplay: levels_won={} kills={} deaths={} coins={} frames={} mean_ms={:.3f} worst_ms={:.3f}",
                     r.levelsWon, r.kills, r.deaths, r.coins, r.frames, r.meanMs, r.worstMs);
}

namespace {

// After the shipped scenes' build indices.
constexpr int kSandboxBuildIndex = 3;

// A run with a bot and no time limit still ends: a bot that cannot finish its
// fight (stuck, or an enemy it never reaches) must not hang a soak job.
constexpr float kDefaultAutoplaySeconds = 600.f;

// Data set-up: the persistent data folder (--data-dir), every asset, the scene
// manager, then the first scene. Destroyed before the engine, so the scene's
// persisters save on the way out.
std::unique_ptr<GameData> StartData(Engine& engine, const AppOptions& options) {
  auto data = std::make_unique<GameData>(engine, BRAWLER_ASSET_DIR, options.dataDir);
  // The fighting sandbox: one room, the player and one enemy of each kind.
  data->scenes().SetBuildScene(kSandboxBuildIndex, "scenes/sandbox");
  if (options.scene == "showcase") {
    BuildShowcaseScene(*engine.SetScene(std::make_unique<Scene>("showcase")), BRAWLER_ASSET_DIR);
  } else if (!data->LoadFirstScene(options.scene)) {
    engine.SetScene(std::make_unique<Scene>(options.scene));
  }
  // A fixed-step run bakes the first navmesh at once: a background bake lands on
  // whichever frame the worker finishes, so the same seed would not play the same.
  if (options.headless || !options.screenshot.empty())
    for (NavMeshSurface* surface : Scene::FindObjectsOfType<NavMeshSurface>()) surface->BuildNavMesh();
  return data;
}

// A minimised window (a phone app sent to the background) pauses the scene,
// which is when progress is saved; restoring it resumes.
void ForwardApplicationPause(const SDL_Event& event) {
  Scene* scene = Scene::Active();
  if (!scene) return;
  if (event.type == SDL_APP_WILLENTERBACKGROUND ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED))
    scene->BroadcastApplicationPause(true);
  else if (event.type == SDL_APP_DIDENTERFOREGROUND ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED))
    scene->BroadcastApplicationPause(false);
}

}  // namespace

int RunApp(const AppOptions& options, AppResult* resultOut) {
  RegisterAllTypes();
  Time::Reset();
  Random::InitState(options.seed ? *options.seed : uint64_t(std::random_device{}()));

  Engine engine;
  // The services hook themselves into the engine's phases; they outlive the scenes.
  PhysicsWorld physics(engine);
  AnimationSystem animation(engine);

  const bool wantScreenshot = !options.screenshot.empty();
  std::unique_ptr<Window> window;
  if (!options.headless) {
    std::string error;
    window = Window::Open(Window::Options{}, &error);
    if (!window) Log(fmt::format("No window ({}): running headless", error));
  }
  if (wantScreenshot && !window) {
    Log(fmt::format("{}: a screenshot needs a window and a display; none was taken", options.screenshot));
    return 1;
  }
  if (window) window->Attach(engine);
  RenderSystem renderer(engine, window.get());
  const bool headless = !window;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Create(headless);
  InputSystem input(engine);
  UISystem ui(engine, UISystem::Options{"", !headless});
  if (window) {
    ConfigureSdlInput();
    window->AddEventHandler(HandleSdlEvent);
    window->AddEventHandler(ForwardApplicationPause);
    StartUIGL(ui);
  }

  std::unique_ptr<GameData> data = StartData(engine, options);
  std::unique_ptr<AutoplayBot> bot;
  if (options.autoplay) bot = std::make_unique<AutoplayBot>(engine, options.seed ? *options.seed : 0);
  float maxSeconds = options.maxSeconds;
  if (maxSeconds <= 0.f && bot) maxSeconds = kDefaultAutoplaySeconds;
  if (window) InstallScreenshotKey(*window, renderer, PersistentDataPath() / "screenshots");

  // Screenshots step time like the headless run, so the same frame count shows the same picture.
  const bool fixedStep = headless || wantScreenshot;
  const int frameLimit = wantScreenshot ? std::max(1, options.frames) : options.frames;

  using Clock = std::chrono::steady_clock;
  double totalMs = 0, worstMs = 0;
  int frames = 0;
  const float step = 1.f / 60.f;
  auto last = Clock::now();
  // A person at a desktop window plays with the keys; the bot and touch screens use the on-screen controls.
  const bool keyboardControls = window && !bot && !options.touchControls;
  Scene* controlsSetFor = nullptr;
  while (!engine.quitRequested() && (frameLimit == 0 || frames < frameLimit)) {
    // Checked again now and then too: a new scene may come to sit where the old one was.
    if (keyboardControls && Scene::Active() && (Scene::Active() != controlsSetFor || frames % 30 == 0)) {
      controlsSetFor = Scene::Active();
      UseKeyboardControls(*controlsSetFor);
    }
    auto begin = Clock::now();
    float delta = step;
    if (!fixedStep) {
      delta = std::chrono::duration<float>(begin - last).count();
      last = begin;
    }
    if (wantScreenshot && frames + 1 == frameLimit) renderer.RequestScreenshot(options.screenshot);
    engine.Tick(delta);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    ++frames;
    if (options.onFrame) options.onFrame(frames);
    if (bot && bot->finished()) break;
    if (maxSeconds > 0.f && Time::time >= maxSeconds) break;
    // A time scale left at 0 (a pause nobody lifts) must not hold a limited run forever.
    if (maxSeconds > 0.f && Time::unscaledTime >= 4.f * maxSeconds + 10.f) break;
    // A bare headless run is a smoke run.
    if (frameLimit == 0 && headless && maxSeconds <= 0.f && frames >= 600) break;
    if (!fixedStep && QualitySettings::targetFrameRate > 0) {
      std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(1.0 / QualitySettings::targetFrameRate)));
    }
  }
  if (options.onLastFrame) options.onLastFrame();
  AppResult result;
  result.frames = frames;
  result.meanMs = frames ? totalMs / frames : 0.0;
  result.worstMs = worstMs;
  if (bot) {
    AutoplayBot::Score score = bot->score();
    result.autoplay = true;
    result.levelsWon = score.levelsWon;
    result.kills = score.kills;
    result.deaths = score.deaths;
    result.coins = score.coins;
  }
  bot.reset();
  // The scene goes first (its savers still find their assets), then the services.
  data.reset();
  if (window) StopUIGL(ui);  // while the GL context is alive
  engine.SetScene(nullptr);

  std::printf("%s\n", fmt::format("frames {} | simulated {:.2f} s | mean frame {:.3f} ms | worst frame {:.3f} ms",
                                  frames, Time::time, frames ? totalMs / frames : 0.0, worstMs)
                          .c_str());
  if (result.autoplay) std::printf("%s\n", AutoplaySummary(result).c_str());
  std::fflush(stdout);
  if (resultOut) *resultOut = result;
  if (wantScreenshot && renderer.lastScreenshot().empty()) return 1;
  return 0;
}

}  // namespace engine
