#include "app/App.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "app/DataVersion.h"
#include "app/DesktopControls.h"
#include "app/RegisterAllTypes.h"
#include "app/ReplaySettings.h"
#include "app/Scenes.h"
#include "app/StateHash.h"
#include "arena/DevViewpoints.h"
#include "autoplay/AutoplayBot.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/CommandLine.h"
#include "platform/host/ReplayFile.h"
#include "platform/input/Input.h"

namespace game {

namespace {
// A run with a bot and no time limit still ends: a bot that cannot finish its
// fight (stuck, or an enemy it never reaches) must not hang a soak job.
constexpr float kDefaultAutoplaySeconds = 600.f;
}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
  return engine::ParseCommandLine(argc, argv, o.host, [&o](CLI::App& cli) {
    cli.add_option("--scene", o.scene, "first scene")->check(CLI::IsMember(FirstSceneNames()));
    cli.add_flag("--autoplay", o.autoplay, "let the built-in bot play the player's part");
    cli.add_flag("--touch", o.touchControls,
                 "play a window with the on-screen joystick and buttons instead of the keyboard");
    cli.add_flag("--gles", o.host.gles, "draw with an OpenGL ES 3.0 context, as a phone does");
    cli.add_option("--levels", o.levels, "with --autoplay, end the run once N levels are won")
        ->check(engine::WholeAtLeast(1));
    cli.add_option("--viewpoint", o.viewpoint,
                   "arena camera viewpoint to start on: 0 follows the player, 1 shows the whole layout, 2.. fixed")
        ->check(engine::WholeAtLeast(0));
    auto* record = cli.add_option("--record", o.recordFile, "write every input event the run takes in to this file");
    cli.add_option("--replay", o.replayFile, "play a recorded run instead of live input, headless or in a window")
        ->excludes(record)
        ->excludes("--autoplay");
  });
}

std::string AutoplaySummary(const AppResult& r) {
  return fmt::format("autoplay: levels_won={} kills={} deaths={} coins={} frames={} mean_ms={:.3f} worst_ms={:.3f}",
                     r.levelsWon, r.kills, r.deaths, r.coins, r.frames, r.meanMs, r.worstMs);
}

namespace {

// Loads and checks the replay and takes the recorded run's settings into `options`; false, with one
// line said, when it cannot be played.
bool LoadReplayInto(AppOptions& options, engine::HostOptions& host, bool* botPlayed) {
  std::string error;
  std::optional<engine::Replay> replay = engine::LoadReplay(options.replayFile, DataVersion(), &error);
  ReplaySettings settings;
  if (replay && !ReadReplaySettings(replay->gameSettings, &settings)) error = "holds game settings this game has not";
  if (!error.empty()) {
    engine::LogWarning(fmt::format("Replay {}: {}", options.replayFile, error));
    return false;
  }
  options.scene = settings.scene;
  options.touchControls = settings.touchControls;
  options.viewpoint = settings.viewpoint;
  options.autoplay = false;
  *botPlayed = settings.botPlayed;
  host.replay = std::make_shared<const engine::Replay>(std::move(*replay));
  host.replayName = options.replayFile;
  return true;
}

}  // namespace

int RunApp(const AppOptions& appOptions, AppResult* resultOut) {
  AppOptions options = appOptions;
  engine::HostOptions host = options.host;
  host.assetDir = BRAWLER_ASSET_DIR;
  host.dataVersion = DataVersion();
  host.recordFile = options.recordFile;
  // A bot run is replayed without the bot, on the controls the bot used.
  bool botPlayed = options.autoplay;
  if (!options.replayFile.empty() && !LoadReplayInto(options, host, &botPlayed)) return engine::kExitReplayUnusable;
  host.gameSettings = WriteReplaySettings({options.scene, options.touchControls, options.viewpoint, botPlayed});
  if (options.viewpoint >= 0) DevViewpoints::startViewpoint = options.viewpoint;
  std::unique_ptr<AutoplayBot> bot;
  AppResult result;
  // A desktop player may switch between keys and the on-screen controls at any time.
  bool modeFollowsInput = false;
  bool keyboardControls = false;
  engine::Scene* controlsSetFor = nullptr;

  engine::HostHooks hooks;
  hooks.registerTypes = RegisterAllTypes;
  hooks.startScene = [&](engine::Engine& engine, engine::GameData& data) {
    StartFirstScene(engine, data, options.scene, host.assetDir);
  };
  hooks.started = [&](engine::Engine& engine, const engine::HostRun& run) {
    if (options.autoplay) bot = std::make_unique<AutoplayBot>(engine, options.host.seed.value_or(0), options.levels);
    // A person at a desktop window plays with the keys; the bot, touch screens and devices
    // without a mouse use the on-screen controls. --touch keeps the on-screen controls whatever
    // comes (a mouse then plays them as a finger would).
    modeFollowsInput = run.windowed && run.mousePresent && !botPlayed && !options.touchControls;
    keyboardControls = modeFollowsInput && !run.touchScreenPresent;
  };
  hooks.beforeFrame = [&](int frame) {
    using engine::Scene;
    bool changed = false;
    if (modeFollowsInput)
      if (std::optional<bool> asked = KeyboardModeAfter(engine::Input::frameEvents());
          asked && *asked != keyboardControls) {
        keyboardControls = *asked;
        changed = true;
      }
    // Checked again now and then too: a new scene may come to sit where the old one was.
    if (modeFollowsInput && Scene::Active() && (changed || Scene::Active() != controlsSetFor || frame % 30 == 0)) {
      controlsSetFor = Scene::Active();
      UseKeyboardControls(*controlsSetFor, keyboardControls);
    }
  };
  hooks.done = [&] { return bot && bot->finished(); };
  hooks.defaultMaxSeconds = [&] { return bot ? kDefaultAutoplaySeconds : 0.f; };
  hooks.finishing = [&] {
    result.stateHash = StateHash();
    if (!bot) return;
    bot->FinishRun();
    AutoplayBot::Score score = bot->score();
    result.autoplay = true;
    result.levelsWon = score.levelsWon;
    result.kills = score.kills;
    result.deaths = score.deaths;
    result.coins = score.coins;
    bot.reset();
  };
  hooks.stateHash = [&] { return result.stateHash; };
  hooks.printSummary = [&](const engine::HostResult& measured) {
    result.frames = measured.frames;
    result.meanMs = measured.meanMs;
    result.worstMs = measured.worstMs;
    std::printf("state_hash=%016llx\n", static_cast<unsigned long long>(result.stateHash));
    if (result.autoplay) std::printf("%s\n", AutoplaySummary(result).c_str());
  };
  int code = engine::RunHost(host, hooks);
  if (resultOut) *resultOut = result;
  return code;
}

}  // namespace game
