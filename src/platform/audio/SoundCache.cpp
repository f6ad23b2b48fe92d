/*
 * Saves rendered sounds to disk and reads them back, so a patch is synthesised only when no valid
 * file matches it. RenderCached hashes the patch, rate and synthesiser version into a key, tries
 * Read, and on a miss renders and hands the samples to Write. Read and Write must agree byte for
 * byte on the header. The folder is shared behind a mutex, and the counters are atomic.
 */
#include "platform/audio/SoundCache.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace engine::sound_cache {
namespace {

// Layout: magic, format, rate, key, sample count, payload hash, then the samples
// as little-endian 32-bit floats (the machine's own order: the cache never travels).
constexpr char kMagic[8] = {'B', 'R', 'W', 'L', 'S', 'N', 'D', '\0'};
// The fields start at bytes 0, 8, 12, 16, 24 and 32, and the samples at 40; Read fetches them by
// these offsets.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8 + 8;
// Longer than any patch may render, so a damaged count cannot ask for more.
constexpr size_t kMaxBytes = kHeaderBytes + size_t(synth::kMaxSeconds * 192000.f) * sizeof(float);

// FNV-1a, 64-bit: stable across runs and compilers, which std::hash is not.
struct Hash {
  uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  // Hashes the value's raw bytes, so it is given plain scalars; a whole struct would bring in
  // padding bytes, whose content is not fixed.
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
};

void AddEnvelope(Hash& h, const synth::Envelope& e) {
  for (float v : {e.attack, e.hold, e.decay, e.sustain, e.length, e.release, e.curve}) h.Add(v);
}
void AddFilter(Hash& h, const synth::Filter& f) {
  h.Add(int(f.type));
  for (float v : {f.cutoff, f.cutoffEnd, f.resonance, f.lfoRate, f.lfoDepth}) h.Add(v);
  h.Add(f.keyTrack);
}
void AddEcho(Hash& h, const synth::Echo& e) {
  for (float v : {e.delay, e.feedback, e.mix}) h.Add(v);
}
// A field added to these must join the key above, or edits to it would play stale sounds.
static_assert(sizeof(synth::Envelope) == 7 * sizeof(float));
// The final 4 is the bool with its padding.
static_assert(sizeof(synth::Filter) == sizeof(int) + 5 * sizeof(float) + 4);
static_assert(sizeof(synth::Echo) == 3 * sizeof(float));
// The two separate 4s are the bools `sweepLinear` and `fixed`, each padded to the next 4-byte
// boundary.
static_assert(sizeof(synth::Layer) == sizeof(int) + 12 * sizeof(float) + 4 + sizeof(synth::Envelope) +
                                          sizeof(synth::Filter) + 4 + sizeof(uint32_t));

std::mutex folderMutex;
std::filesystem::path folder;

template <typename T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Copies rather than casts, since the bytes need not be aligned for T. The caller must have
// checked that the text reaches past `at + sizeof(T)`.
template <typename T>
T Get(std::string_view in, size_t at) {
  T v;
  std::memcpy(&v, in.data() + at, sizeof v);
  return v;
}

uint64_t PayloadHash(const void* data, size_t bytes) {
  Hash h;
  h.Bytes(data, bytes);
  return h.value;
}

}  // namespace

void SetFolder(const std::filesystem::path& path) {
  std::lock_guard lock(folderMutex);
  folder = path;
}

// Returns a copy, so a caller goes on with one folder even if SetFolder runs meanwhile.
std::filesystem::path Folder() {
  std::lock_guard lock(folderMutex);
  return folder;
}

Counts& counts() {
  static Counts c;
  return c;
}

// The order and width of what is added are part of the key; changing either makes the existing
// files miss. The layer count goes in ahead of the layers, so lists of different lengths differ
// from the start.
uint64_t KeyOf(const synth::Patch& patch, int sampleRate) {
  Hash h;
  h.Add(kSynthVersion);
  h.Add(sampleRate);
  h.Add(patch.layers.size());
  for (const synth::Layer& l : patch.layers) {
    // Enums are hashed by number: if Wave were reordered, old files would match the wrong waves
    // unless kSynthVersion is raised too.
    h.Add(int(l.wave));
    for (float v : {l.frequency, l.sweepTo, l.sweepTime, l.vibratoRate, l.vibratoDepth, l.duty, l.detune, l.delay,
                    l.gain, l.drive, l.tremoloRate, l.tremoloDepth})
      h.Add(v);
    h.Add(l.sweepLinear);
    AddEnvelope(h, l.envelope);
    AddFilter(h, l.filter);
    h.Add(l.fixed);
    h.Add(l.seed);
  }
  // No size check covers Patch itself, so a field added there has to be added here by hand.
  AddFilter(h, patch.filter);
  AddEcho(h, patch.echo);
  for (float v : {patch.gain, patch.normalize, patch.duration, patch.crossfade}) h.Add(v);
  h.Add(patch.loop);
  return h.value;
}

std::filesystem::path FileFor(const std::filesystem::path& in, uint64_t key) {
  // Zero-padded to a fixed width: key 0x2a gives 000000000000002a.sound, 22 characters and the
  // terminator.
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.sound", static_cast<unsigned long long>(key));
  return in / name;
}

// `samples` is changed only on success. A cache that is off or a missing file is a plain miss,
// neither logged nor counted as rejected. The checks build on each other: the header's length is
// proved before its fields are read, and the count before the payload is hashed.
bool Read(uint64_t key, int sampleRate, std::vector<float>& samples) {
  const std::filesystem::path dir = Folder();
  if (dir.empty()) return false;
  const std::filesystem::path file = FileFor(dir, key);
  std::string bytes, error;
  const ReadStatus status = ReadFileLimited(file, kMaxBytes, bytes, &error);
  if (status == ReadStatus::Missing) return false;
  const char* problem = nullptr;
  if (status != ReadStatus::Ok) {
    problem = status == ReadStatus::TooLarge ? "is too large" : "cannot be read";
  } else if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    problem = "is not a cached sound";
  } else if (Get<uint32_t>(bytes, 8) != kSynthVersion || Get<uint32_t>(bytes, 12) != uint32_t(sampleRate) ||
             Get<uint64_t>(bytes, 16) != key) {
    problem = "was made for another sound or synthesiser";
  } else {
    const uint64_t count = Get<uint64_t>(bytes, 24);
    // The division comes first because the product can wrap: a count of 2^62 times 4 is 0, which
    // would pass for a file holding only a header. The equality then also refuses extra bytes at
    // the end; 1000 samples need exactly 4040.
    if (count > (bytes.size() - kHeaderBytes) / sizeof(float) || kHeaderBytes + count * sizeof(float) != bytes.size())
      problem = "is truncated";
    else if (PayloadHash(bytes.data() + kHeaderBytes, count * sizeof(float)) != Get<uint64_t>(bytes, 32))
      problem = "is damaged";
    else {
      samples.resize(size_t(count));
      std::memcpy(samples.data(), bytes.data() + kHeaderBytes, count * sizeof(float));
      counts().read.fetch_add(1);
      return true;
    }
  }
  // Each rejected file ends here; RenderCached then writes a fresh one under the same name.
  LogWarning("Audio: " + file.string() + ": cached sound " + problem + "; synthesising it again");
  counts().rejected.fetch_add(1);
  return false;
}

void Write(uint64_t key, int sampleRate, const std::vector<float>& samples) {
  const std::filesystem::path dir = Folder();
  if (dir.empty()) return;
  std::error_code ec;
  // The error code is not looked at; a failed write below is what gets logged.
  std::filesystem::create_directories(dir, ec);
  std::string bytes;
  bytes.reserve(kHeaderBytes + samples.size() * sizeof(float));
  bytes.append(kMagic, sizeof kMagic);
  Put(bytes, kSynthVersion);
  Put(bytes, uint32_t(sampleRate));
  Put(bytes, key);
  Put(bytes, uint64_t(samples.size()));
  Put(bytes, PayloadHash(samples.data(), samples.size() * sizeof(float)));
  bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
  std::string error;
  if (!WriteFileAtomic(FileFor(dir, key), bytes, &error))
    LogWarning("Audio: " + FileFor(dir, key).string() + ": cannot cache the sound (" + error + ")");
}

// No lock is held across the steps, so two threads asking for the same new patch may both
// synthesise it.
std::vector<float> RenderCached(const synth::Patch& patch, int sampleRate) {
  const uint64_t key = KeyOf(patch, sampleRate);
  std::vector<float> samples;
  if (Read(key, sampleRate, samples)) return samples;
  samples = synth::Render(patch, sampleRate);
  counts().synthesised.fetch_add(1);
  Write(key, sampleRate, samples);
  return samples;
}

}  // namespace engine::sound_cache
