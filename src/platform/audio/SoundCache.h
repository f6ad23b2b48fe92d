// The sound cache: synthesised effects kept in the data folder's cache/ so a
// later start reads them back instead of synthesising them again.
//
// A cached sound's file is named by a hash of everything that makes it (the
// patch, the sample rate and the synthesiser's version), never by anything an
// asset says: an edited sound misses and is made again, and no asset text can
// reach a path. A file that is short, damaged or of another version is named in
// one log line and made again; the cache never costs a sound.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/audio/Synth.h"

namespace engine::sound_cache {

/// Raise whenever the synthesiser renders a patch differently: every cached sound is then made again.
inline constexpr uint32_t kSynthVersion = 3;

/// Where cached sounds go (the host: the data folder's cache/); empty turns the cache off, as it starts.
void SetFolder(const std::filesystem::path& folder);
std::filesystem::path Folder();

/// The hash a sound is cached under.
uint64_t KeyOf(const synth::Patch& patch, int sampleRate);
/// Its file in `folder`: 16 hex digits of the key.
std::filesystem::path FileFor(const std::filesystem::path& folder, uint64_t key);

/// The samples of `key`, read into `samples`; false when it is not cached (or its file was bad).
bool Read(uint64_t key, int sampleRate, std::vector<float>& samples);
/// Keeps `samples` under `key` (a failure is logged; the sound still plays).
void Write(uint64_t key, int sampleRate, const std::vector<float>& samples);

/// The samples of `patch`: read from the cache, else synthesised and cached.
std::vector<float> RenderCached(const synth::Patch& patch, int sampleRate);

/// Counts since the program started, for tests and start-up figures.
struct Counts {
  std::atomic<int> synthesised{0};
  std::atomic<int> read{0};
  std::atomic<int> rejected{0};
};
Counts& counts();

}  // namespace engine::sound_cache
