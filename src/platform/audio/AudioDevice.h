// AudioDevice: the sound back end. Sources register with the current device
// when they play; the device applies their settings and advances them once per
// frame in the Audio phase.
//
// Back ends:
//   null      no sound at all (headless runs, tests): keeps every source's state
//             and advances its position in real time, looping and stopping as a
//             mixer would. It needs no samples, only the clips' lengths.
//   OpenAL    the sound card through OpenAL Soft; streamed clips (music) are
//             made and queued on a thread of the device's own (OpenALStreamer).
//   loopback  OpenAL Soft mixing into memory (ALC_SOFT_loopback): each audio
//             update renders that frame's samples, which tests can inspect.
//
// A clip played before the worker made its samples (AudioClip) never holds the
// frame: the sound card's device asks for it first and the source plays on
// virtually, so its position and end are what they would have been. Once the
// samples are there a loop (music, ambience) is heard from where it has got to;
// a one-shot is heard from its start if that is at most kLateOneShotSeconds late,
// and not at all if later: a hit heard a moment late goes unnoticed, one heard
// long after the blow sounds wrong. The loopback device makes the samples the
// moment a clip plays (tests record exactly what was played) unless told to wait.
//
// Create a device after the Engine and destroy it before the Engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class AudioClip;
class AudioSource;
class Engine;

class AudioDevice {
 public:
  enum class Backend { Null, OpenAL, Loopback };

  /// A device that plays nothing but keeps time.
  static std::unique_ptr<AudioDevice> CreateNull();
  /// The default sound card; nullptr (with a log line) when none can be opened.
  static std::unique_ptr<AudioDevice> CreateOpenAL();
  /// What the app plays on: null when `headless`, else the sound card, falling
  /// back to the null device (after CreateOpenAL's log line) when it cannot be opened.
  static std::unique_ptr<AudioDevice> Create(bool headless);
  /// Mixes stereo float samples at `sampleRate` into memory; null when the
  /// loopback extension is missing.
  static std::unique_ptr<AudioDevice> CreateLoopback(int sampleRate = 44100);

  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  virtual ~AudioDevice();

  /// The device sources play on: the most recently created one still alive.
  static AudioDevice* Get();

  Backend backend() const { return backend_; }
  /// Applies settings and the listener, mixes, and advances every playing source
  /// by `seconds` of real time. The Audio phase calls it with the unscaled delta.
  void Update(float seconds);
  /// Sources playing now.
  int playingCount() const { return int(playing_.size()); }
  /// Where the listener was at the last update (the origin when there is none).
  const Vector3& listenerPosition() const { return listenerPosition_; }

  /// Mixed output so far (loopback only): interleaved stereo frames.
  virtual const std::vector<float>& captured() const;
  /// Drops the mixed output; capturing stops when `keep` is false (benchmarks).
  virtual void ClearCaptured(bool keep = true);
  virtual int sampleRate() const { return 0; }
  /// Samples queued for the streamed clips playing now: the whole of what their
  /// playing holds, however long the clip.
  virtual size_t streamedSamplesHeld() const { return 0; }
  /// Whether a clip whose samples are still to be made starts once they are
  /// (true for the sound card) or has them made on the spot.
  bool waitsForSamples() const { return waitsForSamples_; }
  void SetWaitsForSamples(bool wait) { waitsForSamples_ = wait; }
  /// Latest a one-shot may start after its play and still be heard.
  static constexpr double kLateOneShotSeconds = 0.1;

  // --- used by AudioSource and AudioClip ---
  void Play(AudioSource& source, double startSeconds);
  void Stop(AudioSource& source);
  /// Stops every source playing `clip` and frees its uploaded copy.
  void ForgetClip(const AudioClip* clip);

 protected:
  explicit AudioDevice(Backend backend);

  // Back-end hooks. The base class is the null back end: it mixes nothing and
  // advances voices without a handle itself.
  /// Starts a voice for `source` at `startSeconds`; 0 when none is free (it then plays virtually).
  virtual uint32_t StartVoice(const AudioSource& /*source*/, double /*startSeconds*/, float /*gain*/, float /*pitch*/) {
    return 0;
  }
  virtual void StopVoice(uint32_t /*voice*/) {}
  /// Applies gain, pitch, looping and position; seeks when `seekSeconds` >= 0.
  virtual void ApplyVoice(const AudioSource& /*source*/, uint32_t /*voice*/, float /*gain*/, float /*pitch*/,
                          double /*seekSeconds*/) {}
  /// Reads a voice's position; false once it has stopped on its own.
  virtual bool PollVoice(uint32_t /*voice*/, double& /*positionSeconds*/) { return false; }
  virtual void ApplyListener(const Vector3& /*position*/, const Vector3& /*forward*/, const Vector3& /*up*/) {}
  /// Mixes `seconds` of output (loopback only).
  virtual void Mix(float /*seconds*/) {}
  virtual void ReleaseClip(const AudioClip* /*clip*/) {}

  bool waitsForSamples_ = false;

 private:
  void Finish(AudioSource& source);
  /// Starts the voice of a source whose clip's samples were made since it played.
  void StartLate(AudioSource& source);
  void Remove(AudioSource& source);
  void AdvanceVirtually(AudioSource& source, float seconds);

  Backend backend_;
  std::vector<AudioSource*> playing_;
  Vector3 listenerPosition_{0, 0, 0};
  Engine* engine_ = nullptr;
  int systemId_ = 0;
  AudioDevice* previous_ = nullptr;
  double clock_ = 0;  // seconds of updates
};

/// Clamped pitch the devices play at.
float EffectivePitch(float pitch);

}  // namespace engine
