// A whole game frame: the sandbox room with fifty enemies fighting the player
// (played by the built-in bot, kept standing so the fight lasts), headless, on
// fixed 1/60 s steps, every frame timed from one frame's start to the next in
// the CPU time of the game's thread (the machines are shared: wall time would
// count other programs' turns as our spikes). The first frames (the scene's
// start, the first navmesh) are left out; the fight starts inside the measured
// frames, so a spike when it starts shows as the worst frame.
//
// Counters: mean_ms and worst_ms over the measured frames, wall_mean_ms beside
// them; worst_over_mean; game_mean_ms and game_worst_over_mean, the same
// without the bot's own thinking (it stands in for a player's fingers, which
// cost the game nothing); step_mean_ms and step_worst_over_mean, the game's
// frames that ran a fixed step (a hit-stop freezes time, and a frozen frame
// steps nothing, so the mean of all frames is lower than a stepping frame's);
// phone_share, game_mean_ms scaled to a phone core three
// times slower than this one as a share of a 60 fps frame (the budget is 0.25); allocs/frame, heap
// allocations per measured frame, and late_allocs/frame over the second half
// (the fight under way: what every steady frame still allocates), with
// game_late_allocs/frame the same less the bot's own, and late_frames_allocating
// the share of those frames in which the game allocated at all.
//
// What still allocates late in the fight, and why: a navmesh rebake after a crate
// shatters (planning it on this thread, the bake on its worker, the new tiles
// taking the crowd's agents back) and the crate's own blast query; a health bar's
// first pieces (a fresh copy by the HUD's rules, destroyed once faded: later ones
// are built into the storage the engine keeps of dead copies); a fighter's first
// hit; and tables reaching a new high-water mark (contact pairs, the render
// list, the pointers held on the controls) a few times a fight. The hit flashes' pool,
// a dying fighter's ragdoll and pieces, a copy's first particle burst, tag checks
// and destroying an object allocate nothing. GAME_BENCH_DUMP=1 also prints the twenty
// slowest frames with their start on the monotonic clock (`perf record -k
// CLOCK_MONOTONIC` samples line up with them), to find what a spike was doing;
// GAME_BENCH_FRAMES=FILE writes every measured frame (its start, CPU time, the
// game's share, whether it stepped, the kills so far) as CSV lines; GAME_BENCH_SITES=1 prints the
// call stacks that allocated in the second half.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "AllocCounter.h"
#include "app/RegisterAllTypes.h"
#include "app/Scenes.h"
#include "autoplay/AutoplayBot.h"
#include "core/EntityStats.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/host/Host.h"
#include "services/ObjectPooler.h"

namespace {

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

constexpr int kEnemies = 50;
constexpr int kWarmFrames = 60;
constexpr int kMeasuredFrames = 1200;
constexpr double kPhoneSlowdown = 3.0;  // a phone core against this machine's, the slow end of 2 to 3
constexpr double kFrameMs = 1000.0 / 60.0;

// Copies a pool keeps ready per fighter in the room. The sandbox's pools are sized
// for its seven fighters, but what a pool has out at once does not grow in
// proportion: a fighter flying through a crowd launches everyone it touches, each
// of them flashes and flies on into more, so in a packed room of fifty the shield
// flash alone peaks near three copies a fighter (145 out at once late in the fight
// of seed 7, against 12 for the sandbox's seven). Sized below that, the pool ran
// dry and built copies mid-fight, sixty allocations and a particle burst each.
constexpr int kPooledPerFighter = 4;

// Copies of the sandbox's own enemies on a grid in front of the player until the
// room holds kEnemies; the pools, sized for the sandbox's few, grow first, as a
// level with that many fighters would size them.
void FillRoom() {
  std::vector<engine::GameObject*> kinds;
  for (engine::GameObject* e : engine::Scene::FindGameObjectsWithTag("Enemy")) kinds.push_back(e);
  if (kinds.empty()) return;
  if (game::ObjectPooler* pooler = game::ObjectPooler::Instance.get())
    for (const game::ObjectPooler::Pool& pool : pooler->pools)
      pooler->Prewarm(pool.prefab, std::max(pool.size * kEnemies / int(kinds.size()), kPooledPerFighter * kEnemies));
  for (int i = int(kinds.size()), k = 0; i < kEnemies; ++i, ++k) {
    const float x = -8.f + 2.f * float(k % 9), z = -1.f + 2.f * float(k / 9);
    engine::Instantiate(*kinds[size_t(k) % kinds.size()], engine::Vector3(x, 0, z), engine::Quaternion(1, 0, 0, 0));
  }
}

void BM_GameFrame50Enemies(benchmark::State& state) {
  engine::SetLogToConsole(false);
  for (auto _ : state) {
    std::vector<double> ms, gameMs, startedAt;
    std::vector<bool> stepped;
    std::vector<int> killsBy;  // kills counted when each frame ended
    const char* framesFile = std::getenv("GAME_BENCH_FRAMES");
    ms.reserve(kMeasuredFrames);
    gameMs.reserve(kMeasuredFrames);
    startedAt.reserve(kMeasuredFrames);
    stepped.reserve(kMeasuredFrames);
    killsBy.reserve(kMeasuredFrames);
    double lastCpu = 0, lastBot = 0, wallMs = 0, lastStartedAt = 0;
    long long allocsAtStart = 0, allocsAtHalf = 0, allocsAtEnd = 0;
    // Allocations made while the bot thinks, counted between two systems either side of its step.
    long long botAllocs = 0, botAllocsAtHalf = 0, allocsBeforeBot = 0;
    // The game's own allocations as each frame began, to tell how many steady frames allocated at all.
    long long lastGameAllocs = 0;
    int lateFramesAllocating = 0;
    int64_t lastSteps = 0;
    engine::Engine* running = nullptr;
    int enemies = 0;
    std::unique_ptr<game::AutoplayBot> bot;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;

    engine::HostOptions options;
    options.headless = true;
    options.seed = 7;
    options.frames = kWarmFrames + kMeasuredFrames + 1;
    options.dataDir = (std::filesystem::temp_directory_path() / "brawler-game-bench").string();
    options.assetDir = BRAWLER_ASSET_DIR;
    engine::HostHooks hooks;
    hooks.registerTypes = game::RegisterAllTypes;
    hooks.startScene = [&](engine::Engine& engine, engine::GameData& data) {
      game::StartFirstScene(engine, data, "sandbox", options.assetDir);
    };
    hooks.started = [&](engine::Engine& engine, const engine::HostRun&) {
      FillRoom();
      enemies = int(engine::Scene::FindGameObjectsWithTag("Enemy").size());
      running = &engine;
      engine.AddSystem(
          engine::FramePhase::PollInput, [&] { allocsBeforeBot = bench::allocations.load(); },
          game::AutoplayBot::kInputOrder - 1);
      bot = std::make_unique<game::AutoplayBot>(engine, 7, 1000);
      engine.AddSystem(
          engine::FramePhase::PollInput, [&] { botAllocs += bench::allocations.load() - allocsBeforeBot; },
          game::AutoplayBot::kInputOrder + 1);
      // The worker would make them on another core; here it would share this one.
      engine::ClipRenderWorker::RenderAllNow();
    };
    hooks.beforeFrame = [&](int frame) {
      const auto now = Clock::now();
      const double cpu = ThreadCpuMs();
      const double botCpu = bot ? bot->thinkingMs() : 0.0;
      const int64_t steps = running ? running->fixedStepCount() : 0;
      if (frame > kWarmFrames) {
        ms.push_back(cpu - lastCpu);
        gameMs.push_back(cpu - lastCpu - (botCpu - lastBot));
        wallMs += std::chrono::duration<double, std::milli>(now - last).count();
        stepped.push_back(steps > lastSteps);
        killsBy.push_back(framesFile && bot ? bot->score().kills : 0);
        startedAt.push_back(lastStartedAt);
      }
      const long long gameAllocs = bench::allocations.load() - botAllocs;
      if (frame > kWarmFrames + kMeasuredFrames / 2 && frame <= kWarmFrames + kMeasuredFrames &&
          gameAllocs > lastGameAllocs)
        ++lateFramesAllocating;
      lastGameAllocs = gameAllocs;
      lastCpu = cpu;
      lastBot = botCpu;
      lastSteps = steps;
      lastStartedAt = ClockMs(CLOCK_MONOTONIC);
      if (frame == 1)  // once the fighters have started and filled their pools
        for (engine::GameObject* player : engine::Scene::FindGameObjectsWithTag("Player"))
          if (auto* stats = player->GetComponent<game::EntityStats>()) stats->health = 1 << 30;
      if (frame == kWarmFrames) allocsAtStart = bench::allocations.load();
      if (frame == kWarmFrames + kMeasuredFrames / 2) {
        allocsAtHalf = bench::allocations.load();
        botAllocsAtHalf = botAllocs;
        bench::tracingSites = std::getenv("GAME_BENCH_SITES") != nullptr;
      }
      if (frame == kWarmFrames + kMeasuredFrames) {
        allocsAtEnd = bench::allocations.load();
        if (bench::tracingSites) bench::PrintSites();
      }
      last = now;
    };
    game::AutoplayBot::Score score;
    hooks.finishing = [&] {
      score = bot->score();
      bot.reset();
    };
    engine::RunHost(options, hooks);
    std::filesystem::remove_all(options.dataDir);

    if (ms.empty()) {
      state.SkipWithError("no frames were measured");
      return;
    }
    struct Summary {
      double mean = 0, worst = 0;
      size_t worstAt = 0;
    };
    auto summarise = [](const std::vector<double>& frames, const std::vector<bool>* only = nullptr) {
      Summary out;
      size_t counted = 0;
      for (size_t i = 0; i < frames.size(); ++i) {
        if (only && !(*only)[i]) continue;
        ++counted;
        out.mean += frames[i];
        if (frames[i] > out.worst) out.worst = frames[i], out.worstAt = i;
      }
      out.mean /= double(std::max<size_t>(counted, 1));
      return out;
    };
    const Summary whole = summarise(ms), game = summarise(gameMs), step = summarise(gameMs, &stepped);
    const double mean = whole.mean, worst = whole.worst;
    const size_t worstAt = whole.worstAt;
    if (std::getenv("GAME_BENCH_DUMP")) {
      std::vector<size_t> order(ms.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ms[a] > ms[b]; });
      for (size_t i = 0; i < 20; ++i)
        std::fprintf(stderr, "frame %zu %.3f ms (game %.3f)%s from %.3f ms\n", order[i] + kWarmFrames + 1, ms[order[i]],
                     gameMs[order[i]], stepped[order[i]] ? " stepped" : "", startedAt[order[i]]);
    }
    if (framesFile)
      if (FILE* out = std::fopen(framesFile, "w")) {
        std::fprintf(out, "frame,start_ms,cpu_ms,game_ms,stepped,kills\n");
        for (size_t i = 0; i < ms.size(); ++i)
          std::fprintf(out, "%zu,%.3f,%.3f,%.3f,%d,%d\n", i + kWarmFrames + 1, startedAt[i], ms[i], gameMs[i],
                       int(stepped[i]), killsBy[i]);
        std::fclose(out);
      }
    state.counters["enemies"] = enemies;
    state.counters["kills"] = score.kills;
    state.counters["deaths"] = score.deaths;
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = worst;
    state.counters["wall_mean_ms"] = wallMs / double(ms.size());
    state.counters["worst_frame"] = double(worstAt + kWarmFrames + 1);
    state.counters["worst_over_mean"] = worst / mean;
    state.counters["game_mean_ms"] = game.mean;
    state.counters["game_worst_over_mean"] = game.worst / game.mean;
    state.counters["step_mean_ms"] = step.mean;
    state.counters["step_worst_over_mean"] = step.worst / step.mean;
    state.counters["phone_share"] = game.mean * kPhoneSlowdown / kFrameMs;
    state.counters["allocs/frame"] = double(allocsAtEnd - allocsAtStart) / double(ms.size());
    state.counters["late_allocs/frame"] = double(allocsAtEnd - allocsAtHalf) / double(kMeasuredFrames / 2);
    state.counters["game_late_allocs/frame"] =
        double(allocsAtEnd - allocsAtHalf - (botAllocs - botAllocsAtHalf)) / double(kMeasuredFrames / 2);
    state.counters["late_frames_allocating"] = double(lateFramesAllocating) / double(kMeasuredFrames / 2);
  }
}
BENCHMARK(BM_GameFrame50Enemies)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
