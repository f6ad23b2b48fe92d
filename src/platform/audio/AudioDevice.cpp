/*
 * Tracks the sources that are playing and carries them through each audio frame. Play gives a
 * source a slot in the list and asks the backend for a voice; Update then passes on listener,
 * gain, pitch and seeks, runs the mix and reads positions back. A source without a voice moves
 * along by elapsed time instead, so it still loops or ends. Finish also resets the source, while
 * Stop just frees its slot and voice.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {
AudioDevice* current = nullptr;
}

// A zero or negative pitch becomes 0.01, so playback still creeps forward; NaN or infinity plays
// at normal speed.
float EffectivePitch(float pitch) { return std::isfinite(pitch) ? math::Clamp(pitch, 0.01f, 8.f) : 1.f; }

// The newest device becomes the current one and remembers its predecessor, so devices must be
// destroyed in reverse order of creation.
AudioDevice::AudioDevice(Backend backend) : backend_(backend), previous_(current) {
  current = this;
  playing_.reserve(64);
  engine_ = Engine::Get();
  if (engine_) systemId_ = engine_->AddSystem(FramePhase::Audio, [this] { Update(Time::unscaledDeltaTime); });
}

AudioDevice::~AudioDevice() {
  // Sources outlive the device in the scene: leave them stopped and unbound.
  for (AudioSource* s : playing_) {
    s->playing_ = false;
    s->playingIndex_ = -1;
    s->voice_ = 0;
    s->voiceClip_ = nullptr;
  }
  playing_.clear();
  if (engine_ && Engine::Get() == engine_) engine_->RemoveSystem(systemId_);
  if (current == this) current = previous_;
}

AudioDevice* AudioDevice::Get() { return current; }

std::unique_ptr<AudioDevice> AudioDevice::CreateNull() {
  return std::unique_ptr<AudioDevice>(new AudioDevice(Backend::Null));
}

std::unique_ptr<AudioDevice> AudioDevice::Create(bool headless) {
  if (headless) return CreateNull();
  if (auto device = CreateOpenAL()) return device;
  return CreateNull();
}

const std::vector<float>& AudioDevice::captured() const {
  static const std::vector<float> none;
  return none;
}

void AudioDevice::ClearCaptured(bool) {}

// A source already in the list keeps its slot and has its old voice stopped. If the device has to
// wait for samples, the source is listed without a voice and Update starts it later.
void AudioDevice::Play(AudioSource& source, double startSeconds) {
  if (source.playingIndex_ >= 0) {
    if (source.voice_) StopVoice(source.voice_);
    source.voice_ = 0;
  } else {
    source.playingIndex_ = int(playing_.size());
    playing_.push_back(&source);
  }
  source.voiceClip_ = source.clip;
  source.position_ = startSeconds;
  source.awaitingSamples_ = false;
  if (waitsForSamples_ && !source.clip->samplesReady()) {
    source.clip->RequestSamples();
    source.awaitingSamples_ = true;
    source.waitStart_ = clock_;
    source.requestedStart_ = startSeconds;
    return;
  }
  source.voice_ =
      StartVoice(source, startSeconds, source.EffectiveGain(listenerPosition_), EffectivePitch(source.pitch));
}

// A loop comes in at the position it reached while silent. A one-shot plays from its requested
// start if the wait was within the limit; otherwise it stays voiceless and AdvanceVirtually runs
// it out.
void AudioDevice::StartLate(AudioSource& s) {
  s.awaitingSamples_ = false;
  double at = s.position_;  // a loop joins where it has got to
  if (!s.loop) {
    if (clock_ - s.waitStart_ > kLateOneShotSeconds) return;  // too late to be heard: it ends silently
    at = s.requestedStart_;
  }
  s.voice_ = StartVoice(s, at, s.EffectiveGain(listenerPosition_), EffectivePitch(s.pitch));
  if (s.voice_) s.position_ = at;
}

void AudioDevice::Stop(AudioSource& source) {
  if (source.playingIndex_ < 0) return;
  if (source.voice_) StopVoice(source.voice_);
  Remove(source);
}

// Fills the gap with the last source: removing slot 1 of 4 moves slot 3 there. The index is
// cleared after the move because the source may itself be the last one.
void AudioDevice::Remove(AudioSource& source) {
  int i = source.playingIndex_;
  if (i < 0) return;
  playing_[size_t(i)] = playing_.back();
  playing_[size_t(i)]->playingIndex_ = i;
  playing_.pop_back();
  source.playingIndex_ = -1;
  source.voice_ = 0;
  source.voiceClip_ = nullptr;
  source.awaitingSamples_ = false;
}

void AudioDevice::Finish(AudioSource& source) {
  Stop(source);
  source.playing_ = false;
  source.position_ = 0;
  source.time = source.reportedTime_ = 0.f;
}

// Sources are finished first, so none still has a voice on the clip when the backend releases it.
void AudioDevice::ForgetClip(const AudioClip* clip) {
  for (size_t i = playing_.size(); i-- > 0;)
    if (playing_[i]->voiceClip_ == clip) Finish(*playing_[i]);
  ReleaseClip(clip);
}

void AudioDevice::AdvanceVirtually(AudioSource& s, float seconds) {
  const AudioClip& clip = *s.voiceClip_;
  s.position_ += double(seconds) * EffectivePitch(s.pitch);
  const double length = clip.length();
  if (!s.loop) {
    if (s.position_ >= length) Finish(s);
    return;
  }
  // With a loop from 2 to 5 s, position 5.5 becomes 2 + fmod(3.5, 3) = 2.5. An empty range is
  // skipped, as fmod by zero gives NaN.
  const double loopStart = clip.loopStartTime(), loopEnd = clip.loopEndTime();
  if (s.position_ >= loopEnd && loopEnd > loopStart)
    s.position_ = loopStart + std::fmod(s.position_ - loopStart, loopEnd - loopStart);
}

void AudioDevice::Update(float seconds) {
  clock_ += double(seconds);
  Vector3 forward(0, 0, 1), up(0, 1, 0);
  listenerPosition_ = Vector3(0);
  if (AudioListener* listener = AudioListener::Current()) {
    Transform* t = listener->transform();
    listenerPosition_ = t->position();
    forward = t->forward();
    up = t->up();
  }
  ApplyListener(listenerPosition_, forward, up);

  // Backwards: finishing a source swaps the last one into its slot.
  for (size_t i = playing_.size(); i-- > 0;) {
    AudioSource& s = *playing_[i];
    if (s.clip != s.voiceClip_ || !s.clip || s.clip->sampleCount() == 0) {
      Finish(s);  // a new clip waits for the next Play
      continue;
    }
    if (s.awaitingSamples_ && s.clip->samplesReady()) StartLate(s);
    double seek = -1;
    // Update leaves the two equal, so a difference means the time was set from outside.
    if (s.time != s.reportedTime_) {
      // A seek past the end finishes a one-shot and wraps a loop, as playing on there would.
      double to = std::max(0.0, double(s.time));
      const double loopStart = s.clip->loopStartTime(), loopEnd = s.clip->loopEndTime();
      if (to >= s.clip->length() || (s.loop && to >= loopEnd)) {
        if (!s.loop || loopEnd <= loopStart) {
          Finish(s);
          continue;
        }
        to = loopStart + std::fmod(to - loopStart, loopEnd - loopStart);
      }
      seek = s.position_ = to;
    }
    if (s.voice_) ApplyVoice(s, s.voice_, s.EffectiveGain(listenerPosition_), EffectivePitch(s.pitch), seek);
  }

  // Runs between applying settings and polling, so a backend that mixes here uses this frame's
  // values and can then report how far it got.
  Mix(seconds);

  for (size_t i = playing_.size(); i-- > 0;) {
    AudioSource& s = *playing_[i];
    if (s.voice_) {
      if (!PollVoice(s.voice_, s.position_)) {
        Finish(s);
        continue;
      }
    } else {
      AdvanceVirtually(s, seconds);
      if (!s.playing_) continue;
    }
    s.time = s.reportedTime_ = float(s.position_);
  }
}

}  // namespace engine
