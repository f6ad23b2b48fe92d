#include "platform/host/Host.h"

#include <SDL.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/host/InputRecorder.h"
#include "platform/host/ReplayFile.h"
#include "platform/host/StopSignal.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/Window.h"
#include "platform/scene/GameData.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UIGL.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {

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

// Data set-up: the persistent data folder (--data-dir), every asset, the scene
// manager, then the game's first scene. Destroyed before the engine, so the
// scene's persisters save on the way out.
std::unique_ptr<GameData> StartData(Engine& engine, const HostOptions& options, const std::string& dataDir,
                                    const HostHooks& hooks, bool repeatable) {
  auto data = std::make_unique<GameData>(engine, options.assetDir, dataDir);
  sound_cache::SetFolder(PersistentDataPath() / "cache");
  if (hooks.startScene) hooks.startScene(engine, *data);
  // A run that must repeat bakes the first navmesh at once: a background bake lands on
  // whichever frame the worker finishes, so the same seed would not play the same.
  if (repeatable)
    for (NavMeshSurface* surface : Scene::FindObjectsOfType<NavMeshSurface>()) surface->BuildNavMesh();
  return data;
}

// A replay plays in a data folder of its own, filled with the files the recorded
// run started from, and removed afterwards.
struct ReplayDataFolder {
  std::filesystem::path path;
  bool Create(const Replay& replay, std::string* error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brawler-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      *error = "no temporary data folder could be made";
      return false;
    }
    path = pattern;
    for (const auto& [name, contents] : replay.dataFiles) {
      std::ofstream out(path / name, std::ios::binary);  // names were checked to be plain when read
      out.write(contents.data(), std::streamsize(contents.size()));
      if (!out) {
        *error = "its data file " + name + " could not be set out";
        return false;
      }
    }
    return true;
  }
  ~ReplayDataFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Releases the stop signals however the run ends.
struct StopSignalScope {
  StopSignalScope() { CatchStopSignals(); }
  ~StopSignalScope() { ReleaseStopSignals(); }
};

}  // namespace

int RunHost(const HostOptions& options, const HostHooks& hooks, HostResult* resultOut) {
  // Before the window: SDL leaves signals alone that already have a handler, so
  // a windowed run and a headless one end the same way.
  StopSignalScope stopSignals;
  const Replay* replay = options.replay.get();
  std::string dataDir = options.dataDir;
  ReplayDataFolder replayData;
  if (replay) {
    std::string error;
    if (!replayData.Create(*replay, &error)) {
      LogWarning(fmt::format("Replay {}: {}", options.replayName, error));
      return kExitReplayUnusable;
    }
    dataDir = replayData.path.string();
  }
  const uint64_t seed = replay ? replay->seed : options.seed ? *options.seed : uint64_t(std::random_device{}());
  // The recording starts from the data folder as the run finds it, before anything is loaded or saved.
  ReplayWriter writer;
  Replay recorded;
  if (!options.recordFile.empty()) {
    recorded.dataVersion = options.dataVersion;
    recorded.seed = seed;
    recorded.gameSettings = options.gameSettings;
    recorded.dataFiles = SnapshotFolder(ResolveDataFolder(dataDir));
  }
  if (hooks.registerTypes) hooks.registerTypes();
  Time::Reset();
  Random::InitState(seed);

  Engine engine;
  // The services hook themselves into the engine's phases; they outlive the scenes.
  PhysicsWorld physics(engine);
  AnimationSystem animation(engine);

  const bool wantScreenshot = !options.screenshot.empty();
  std::unique_ptr<Window> window;
  if (!options.headless) {
    std::string error;
    Window::Options windowOptions;
    windowOptions.gles = options.gles;
    window = Window::Open(windowOptions, &error);
    if (!window && !options.gles) {
      // A system that refuses desktop GL may still grant ES (a phone, some drivers).
      windowOptions.gles = true;
      std::string esError;
      window = Window::Open(windowOptions, &esError);
      if (window)
        Log(fmt::format("No desktop OpenGL ({}): running on OpenGL ES 3.0", error));
      else
        error += "; " + esError;
    }
    if (!window) Log(fmt::format("No window ({}): running headless", error));
  }
  if (wantScreenshot && !window) {
    Log(fmt::format("{}: a screenshot needs a window and a display; none was taken", options.screenshot));
    return 1;
  }
  if (window) window->Attach(engine);
  RenderSystem renderer(engine, window.get());
  const bool headless = !window;
  renderer.SetPrepareUndrawnFrames(!headless);
  std::unique_ptr<AudioDevice> audio = AudioDevice::Create(headless);
  InputSystem input(engine);
  UISystem ui(engine, UISystem::Options{"", !headless});
  if (window) {
    ConfigureSdlInput();
    window->AddEventHandler(HandleSdlEvent);
    window->AddEventHandler(ForwardApplicationPause);
    StartUIGL(ui, window->gles() ? "#version 300 es" : "#version 330 core");
  }

  // Screenshots step time like the headless run, so the same frame count shows the same picture.
  const bool fixedStep = headless || wantScreenshot;
  HostRun run{!headless, fixedStep, window && SdlMousePresent(), window && SdlTouchScreenPresent()};
  if (replay) run = HostRun{replay->windowed, replay->fixedStep, replay->mousePresent, replay->touchScreenPresent};
  std::unique_ptr<InputRecorder> recorder;
  if (!options.recordFile.empty()) {
    recorded.fixedStep = run.fixedStep, recorded.windowed = run.windowed;
    recorded.mousePresent = run.mousePresent, recorded.touchScreenPresent = run.touchScreenPresent;
    std::string error;
    if (!writer.Open(options.recordFile, recorded, &error)) {
      LogWarning(fmt::format("Recording {}: {}", options.recordFile, error));
      return kExitReplayUnusable;
    }
    recorder = std::make_unique<InputRecorder>(engine, writer);
  }
  std::unique_ptr<InputReplayer> replayer = replay ? std::make_unique<InputReplayer>(engine, *replay) : nullptr;
  const bool repeatable = fixedStep || recorder || replayer;
  NavMeshSurface::landBakesOnFixedFrames = repeatable;
  // Sounds are made from the start on a thread of their own, those the first
  // scenes play first; no frame waits for one (AudioClip). A headless run hears
  // nothing and knows every clip's length from its asset, so it makes none: the
  // synthesiser would only take a core from the navmesh bakes and fill memory
  // with samples no one plays (a run with a sound device fills the cache).
  auto clipRenderer = headless ? nullptr : std::make_unique<ClipRenderWorker>();
  std::unique_ptr<GameData> data = StartData(engine, options, dataDir, hooks, repeatable);
  if (hooks.started) hooks.started(engine, run);
  float maxSeconds = replay ? 0.f : options.maxSeconds;
  if (maxSeconds <= 0.f && hooks.defaultMaxSeconds && !replay) maxSeconds = hooks.defaultMaxSeconds();
  if (window) InstallScreenshotKey(*window, renderer, PersistentDataPath() / "screenshots");

  const int frameLimit = replayer         ? replayer->frameCount()
                         : wantScreenshot ? std::max(1, options.frames)
                                          : options.frames;
  using Clock = std::chrono::steady_clock;
  double totalMs = 0, worstMs = 0;
  int frames = 0;
  const float step = 1.f / 60.f;
  auto last = Clock::now();
  while (!engine.quitRequested() && !StopSignalled() && (frameLimit == 0 || frames < frameLimit)) {
    if (hooks.beforeFrame) hooks.beforeFrame(frames);
    auto begin = Clock::now();
    float delta = step;
    if (replayer) {
      delta = replayer->BeginFrame(frames);
    } else if (!fixedStep) {
      delta = std::chrono::duration<float>(begin - last).count();
      last = begin;
    }
    if (recorder) recorder->BeginFrame(delta);
    if (wantScreenshot && frames + 1 == frameLimit) renderer.RequestScreenshot(options.screenshot);
    // Every frame of a screenshot run is kept, so one that ends early still has its last picture.
    if (wantScreenshot) renderer.RequestCapture();
    engine.Tick(delta);
    if (recorder) recorder->EndFrame();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    ++frames;
    if (options.onFrame) options.onFrame(frames);
    if (replayer) {
      // A windowed replay keeps the recorded pace; a headless one runs as fast as it can.
      if (window)
        std::this_thread::sleep_until(
            begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delta)));
      continue;
    }
    if (hooks.done && hooks.done()) break;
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
  bool screenshotSaved = !wantScreenshot || !renderer.lastScreenshot().empty();
  if (!screenshotSaved && !renderer.lastCapture().empty()) {
    screenshotSaved = WritePng(renderer.lastCapture(), options.screenshot);
    if (screenshotSaved) Log(fmt::format("Screenshot of the last frame saved to {}", options.screenshot));
  }
  if (options.onLastFrame) options.onLastFrame();
  if (hooks.finishing) hooks.finishing();
  const uint64_t endState = hooks.stateHash ? hooks.stateHash() : 0;
  int code = screenshotSaved ? 0 : 1;
  recorder.reset();
  replayer.reset();
  if (writer.isOpen() && !writer.Finish(endState)) {
    LogWarning(fmt::format("Recording {}: the file could not be written to the end", options.recordFile));
    code = kExitReplayUnusable;
  }
  if (replay) {
    if (frames != int(replay->frames.size())) {
      LogWarning(fmt::format("Replay {}: stopped after {} of its {} frames", options.replayName, frames,
                             replay->frames.size()));
      code = kExitReplayDiverged;
    } else if (endState != replay->endStateHash) {
      LogWarning(fmt::format("Replay {}: ended on state {:016x}, the recorded run on {:016x}", options.replayName,
                             endState, replay->endStateHash));
      code = kExitReplayDiverged;
    } else {
      Log(fmt::format("Replay {}: {} frames, ended on the recorded state", options.replayName, frames));
    }
  }
  // The scene goes first (its savers still find their assets), then the preferences, then the services.
  clipRenderer.reset();
  data.reset();
  sound_cache::SetFolder({});  // the data folder was this run's
  PlayerPrefs::Save();
  file_writer::Flush();      // the scene's saves too are on disk before the exit
  if (window) StopUIGL(ui);  // while the GL context is alive
  engine.SetScene(nullptr);

  HostResult result;
  result.frames = frames;
  result.meanMs = frames ? totalMs / frames : 0.0;
  result.worstMs = worstMs;
  result.simulatedSeconds = Time::time;
  std::printf("%s\n", fmt::format("frames {} | simulated {:.2f} s | mean frame {:.3f} ms | worst frame {:.3f} ms",
                                  frames, result.simulatedSeconds, result.meanMs, worstMs)
                          .c_str());
  if (hooks.printSummary) hooks.printSummary(result);
  std::fflush(stdout);
  if (resultOut) *resultOut = result;
  return code;
}

}  // namespace engine
