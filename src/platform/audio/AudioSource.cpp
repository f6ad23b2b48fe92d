/*
 * Holds a source's playing state and works out its loudness, while the current AudioDevice does
 * the sounding. Play picks a start from `time`, writes it to `time`, reportedTime_ and position_,
 * then hands over to the device; Stop tells the device first and then rewinds the same fields.
 * Disabling or destroying a playing source goes through Stop.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Transform.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      rolloffMode(o.rolloffMode),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioSource::~AudioSource() {
  if (playingIndex_ >= 0)
    if (AudioDevice* device = AudioDevice::Get()) device->Stop(*this);
}

void AudioSource::Play() {
  if (!clip || clip->sampleCount() == 0 || !isActiveAndEnabled()) return;
  // A seek since the last update (or a position set while stopped) is the start; else a restart.
  double start = (!playing_ || time != reportedTime_) ? double(std::clamp(time, 0.f, clip->length())) : 0.0;
  // A `time` clamped to the very end leaves nothing to hear, so the clip starts over.
  if (start >= clip->length()) start = 0;
  playing_ = true;
  time = reportedTime_ = float(start);
  position_ = start;
  if (AudioDevice* device = AudioDevice::Get()) device->Play(*this, start);
}

void AudioSource::Stop() {
  if (AudioDevice* device = AudioDevice::Get()) device->Stop(*this);
  playing_ = false;
  position_ = 0;
  time = reportedTime_ = 0.f;
}

float AudioSource::EffectiveGain(const Vector3& listenerPosition) const {
  if (mute) return 0.f;
  float gain = math::Clamp01(volume) * math::Clamp01(AudioListener::volume);
  const float blend = math::Clamp01(spatialBlend);
  if (blend <= 0.f || !gameObject()) return gain;
  const float d = math::Distance(transform()->position(), listenerPosition);
  // The 1 mm floor keeps the division below away from zero.
  const float lo = std::max(minDistance, 1e-3f), hi = std::max(maxDistance, lo);
  float falloff = 1.f;
  // With distances 1 and 11, a listener at 6 gets 0.5 in linear mode and 1/6 in the other.
  if (rolloffMode == AudioRolloffMode::Linear)
    falloff = hi > lo ? 1.f - math::Clamp01((d - lo) / (hi - lo)) : (d <= lo ? 1.f : 0.f);
  else
    falloff = lo / std::clamp(d, lo, hi);
  // Falloff 0.25 at blend 0.5 scales the gain by 1 - 0.75 * 0.5 = 0.625.
  return gain * (1.f + (falloff - 1.f) * blend);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (playing_) Stop();
}

void AudioSource::OnDestroy() {
  if (playing_) Stop();
}

}  // namespace engine
