// AudioSource: plays one clip at a time, flat (2D) or positional (3D) with
// distance falloff. Settings are plain fields, applied by the audio device every
// frame in the Audio phase; Play and Stop act at once.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace engine {

class AudioClip;
class AudioDevice;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
 public:
  AudioSource() = default;
  /// Copies the settings, never the playing voice or the playing state.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  AudioClip* clip = nullptr;
  /// 0..1 (clamped when applied).
  float volume = 1.f;
  /// Playback speed; 2 plays an octave up in half the time. Applied within 0.01..8.
  float pitch = 1.f;
  bool loop = false;
  bool mute = false;
  /// Starts playing whenever the source becomes enabled and active (when it has a clip).
  bool playOnAwake = true;
  /// 0: flat, heard at full volume anywhere; 1: positional with distance falloff.
  float spatialBlend = 0.f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  /// Metres: full volume inside minDistance; falloff stops at maxDistance.
  float minDistance = 1.f;
  float maxDistance = 500.f;
  /// Playback position in seconds. Set before Play to start there; set while
  /// playing to seek. Reads the position as of the last audio update.
  float time = 0.f;

  /// Starts the clip at `time` (from 0 when restarting a source that is playing and was not seeked).
  void Play();
  /// Stops and rewinds to 0.
  void Stop();
  bool isPlaying() const { return playing_; }

  /// Gain this source would be mixed at for a listener at `listenerPosition`
  /// (volume, mute, the listener's master volume and distance falloff).
  float EffectiveGain(const Vector3& listenerPosition) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioDevice;
  friend class OpenALDevice;
  bool playing_ = false;
  // Bookkeeping of the device that plays it.
  int playingIndex_ = -1;
  uint32_t voice_ = 0;  // back-end voice handle, 0 when mixed virtually
  const AudioClip* voiceClip_ = nullptr;
  double position_ = 0;  // seconds
  // Played before its clip's samples were made: it plays on virtually until they are.
  bool awaitingSamples_ = false;
  double waitStart_ = 0, requestedStart_ = 0;  // the device's clock, and the clip's seconds
  float reportedTime_ = 0.f;                   // `time` as last written by the device, to detect seeks
  // What the back end was last told, so unchanged settings cost no call.
  struct Applied {
    float gain = -1.f, pitch = -1.f;
    int flags = -1;  // looping, positional
    Vector3 position{0, 0, 0};
  } applied_;
};

}  // namespace engine
