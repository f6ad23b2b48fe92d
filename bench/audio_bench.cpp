// Bursts of hits: 64 pooled sources stopped, reconfigured and restarted every
// frame, then one audio update (mixing a 60 Hz frame on the loopback device).
// Compared with the same calls made straight to OpenAL Soft, and with the null
// device's bookkeeping alone. Reports heap allocations per frame, which must be
// zero once every clip has been uploaded.
//
// Music: the arena theme streamed (its pieces made on the device's streaming
// thread) beside the same song as one whole clip, and beside the making of its
// pieces on the game's own thread; `main_ms/frame` is the CPU time the calling
// thread spends per 60 Hz frame.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "AllocCounter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundAssets.h"
#include "platform/audio/SynthMusic.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;

namespace {

constexpr int kSources = 64;
constexpr int kRate = 44100;
constexpr float kFrame = 1.f / 60.f;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::vector<float> Thump(int variant) {
  std::vector<float> s(size_t(0.2f * kRate));
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / kRate;
    s[i] = 0.8f * std::exp(-t * 20.f) * std::sin(6.2831853f * (90.f + 20.f * float(variant)) * t);
  }
  return s;
}

void Burst(benchmark::State& state, bool loopback) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  auto device = loopback ? AudioDevice::CreateLoopback(kRate) : AudioDevice::CreateNull();
  if (!device) {
    state.SkipWithError("no loopback device");
    return;
  }
  device->ClearCaptured(false);
  std::array<std::unique_ptr<AudioClip>, 4> clips;
  for (int i = 0; i < 4; ++i) clips[size_t(i)] = AudioClip::Create("thump", Thump(i), kRate);
  std::vector<AudioSource*> sources;
  for (int i = 0; i < kSources; ++i) {
    GameObject* go = scene->CreateGameObject("OneShot");
    go->transform()->SetPosition(Vector3(float(i % 8), 0, float(i / 8)));
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.f;
    sources.push_back(source);
  }
  int frame = 0;
  auto step = [&] {
    for (int i = 0; i < kSources; ++i) {
      AudioSource* s = sources[size_t(i)];
      s->Stop();  // a reused object may still be sounding
      s->volume = 0.5f;
      s->pitch = 0.9f + 0.01f * float(i % 20);
      s->clip = clips[size_t((i + frame) % 4)].get();
      s->time = 0.01f * float(i % 3);
      s->Play();
    }
    device->Update(kFrame);
    ++frame;
  };
  for (int i = 0; i < 8; ++i) step();  // uploads every clip and grows every pool once
  bench::AllocScope allocs;
  for (auto _ : state) step();
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kSources);
}

void BM_Burst64Loopback(benchmark::State& state) { Burst(state, true); }
BENCHMARK(BM_Burst64Loopback);

void BM_Burst64NullDevice(benchmark::State& state) { Burst(state, false); }
BENCHMARK(BM_Burst64NullDevice);

// The bare cost of the same work: 64 OpenAL sources restarted by hand and one
// frame rendered, with no scene objects, settings or bookkeeping.
void BM_Burst64BareOpenAL(benchmark::State& state) {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device || !render) {
    state.SkipWithError("no loopback device");
    return;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  alcMakeContextCurrent(context);
  alDistanceModel(AL_NONE);
  std::array<ALuint, 4> buffers{};
  alGenBuffers(4, buffers.data());
  for (int i = 0; i < 4; ++i) {
    const auto s = Thump(i);
    std::vector<ALshort> pcm(s.size());
    for (size_t k = 0; k < s.size(); ++k) pcm[k] = ALshort(s[k] * 32767.f);
    alBufferData(buffers[size_t(i)], AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), kRate);
  }
  std::array<ALuint, kSources> voices{};
  alGenSources(kSources, voices.data());
  std::vector<float> out(size_t(kRate / 60 + 1) * 2);
  int frame = 0;
  bench::AllocScope allocs;
  for (auto _ : state) {
    for (int i = 0; i < kSources; ++i) {
      const ALuint v = voices[size_t(i)];
      alSourceStop(v);
      alSourcei(v, AL_BUFFER, ALint(buffers[size_t((i + frame) % 4)]));
      alSourcef(v, AL_GAIN, 0.5f);
      alSourcef(v, AL_PITCH, 0.9f + 0.01f * float(i % 20));
      const ALfloat p[3] = {float(i % 8), 0, -float(i / 8)};
      alSourcefv(v, AL_POSITION, p);
      alSourcef(v, AL_SEC_OFFSET, 0.01f * float(i % 3));
      alSourcePlay(v);
    }
    render(device, out.data(), ALCsizei(kRate / 60));
    ++frame;
  }
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kSources);
  alDeleteSources(kSources, voices.data());
  alDeleteBuffers(4, buffers.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}
BENCHMARK(BM_Burst64BareOpenAL);

void Music(benchmark::State& state, bool streamed) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  auto device = AudioDevice::CreateLoopback(kRate);
  if (!device) {
    state.SkipWithError("no loopback device");
    return;
  }
  device->ClearCaptured(false);
  auto clip = LoadSoundAsset(std::filesystem::path(BRAWLER_ASSET_DIR) / "music/arena_theme.json", "music/arena_theme");
  auto* song = dynamic_cast<SynthMusic*>(clip.get());
  if (!song) {
    state.SkipWithError("the arena theme did not load");
    return;
  }
  synth::Problems ignored;
  if (!streamed) song->Synthesise(ignored);
  auto* source = scene->CreateGameObject("Music")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->loop = true;
  source->clip = song;
  source->Play();
  for (int i = 0; i < 60; ++i) device->Update(kFrame);
  bench::AllocScope allocs;
  const double mainBefore = ThreadCpuSeconds();
  for (auto _ : state) device->Update(kFrame);
  // What the game's own thread pays: a wait for a streaming thread costs it nothing.
  state.counters["main_ms/frame"] = (ThreadCpuSeconds() - mainBefore) * 1e3 / double(state.iterations());
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  const double held = streamed ? double(song->heldBytes()) + double(device->streamedSamplesHeld()) * 2
                               : double(song->sampleCount()) * (sizeof(float) + 2);  // the samples and their upload
  state.counters["held_kB"] = held / 1024.0;
  state.counters["whole_kB"] = double(song->sampleCount()) * (sizeof(float) + 2) / 1024.0;
}

// The song's pieces made on the calling thread, a frame's worth at a time: what
// the game's frame paid when it refilled the stream itself, and what the
// streaming thread pays now.
void BM_ArenaMusicPiecesMadeOnTheFrame(benchmark::State& state) {
  SetLogToConsole(false);
  auto clip = LoadSoundAsset(std::filesystem::path(BRAWLER_ASSET_DIR) / "music/arena_theme.json", "music/arena_theme");
  auto* song = dynamic_cast<SynthMusic*>(clip.get());
  auto stream = song ? song->OpenStream(0) : nullptr;
  if (!stream) {
    state.SkipWithError("the arena theme did not stream");
    return;
  }
  std::vector<float> samples(kRate / 60);
  std::vector<int16_t> pcm(samples.size());
  bench::AllocScope allocs;
  const double mainBefore = ThreadCpuSeconds();
  for (auto _ : state) {
    stream->Read(samples.data(), samples.size(), true);
    for (size_t i = 0; i < samples.size(); ++i) pcm[i] = int16_t(std::lround(samples[i] * 32767.f));
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["main_ms/frame"] = (ThreadCpuSeconds() - mainBefore) * 1e3 / double(state.iterations());
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
}
BENCHMARK(BM_ArenaMusicPiecesMadeOnTheFrame);

void BM_ArenaMusicStreamed(benchmark::State& state) { Music(state, true); }
BENCHMARK(BM_ArenaMusicStreamed);

void BM_ArenaMusicWholeClip(benchmark::State& state) { Music(state, false); }
BENCHMARK(BM_ArenaMusicWholeClip);

}  // namespace

BENCHMARK_MAIN();
