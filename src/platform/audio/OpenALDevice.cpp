// The OpenAL Soft back ends: the sound card, and loopback mixing into memory.
// Streamed clips (music) play through OpenALStreamer, off the game's thread.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALStreamer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// The engine's axes are left-handed (+Z forward); OpenAL's are right-handed.
void ToAL(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Flipping one axis changes the handedness: (1, 2, 3) becomes (1, 2, -3). Positions and
  // directions share this function so that they agree.
  out[2] = -v.z;
}

// Most voices we ask of OpenAL Soft; beyond them sources play virtually.
constexpr size_t kMaxVoices = 200;

}  // namespace

// Outside the anonymous namespace so that AudioSource's friendship reaches it.
class OpenALDevice final : public AudioDevice {
 public:
  // Takes over the open device and its context; the destructor closes both. The context is made
  // current first because every al call below acts on the current one.
  OpenALDevice(Backend backend, ALCdevice* device, ALCcontext* context, int rate)
      : AudioDevice(backend), device_(device), context_(context), rate_(rate) {
    alcMakeContextCurrent(context_);
    alDistanceModel(AL_NONE);  // sources carry their own falloff (AudioSource::EffectiveGain)
    alDopplerFactor(0.f);
    loopPoints_ = alIsExtensionPresent("AL_SOFT_loop_points");
    if (backend == Backend::Loopback) {
      // A null result is kept as it is: Mix returns at once when render_ is null.
      render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
      // One frame's worth at the longest simulated frame, so mixing never allocates.
      scratch_.resize(size_t(rate_ * Time::maximumDeltaTime + 2) * 2);
      // Four seconds of stereo, 352800 floats at 44100 Hz; a longer capture makes the vector grow.
      captured_.reserve(size_t(rate_) * 2 * 4);
    }
    // Free voices are a subset of all voices, which TakeVoice caps at kMaxVoices, so neither list
    // reallocates later.
    freeVoices_.reserve(kMaxVoices);
    allVoices_.reserve(kMaxVoices);
    streamer_ = std::make_unique<OpenALStreamer>(context_);
    waitsForSamples_ = backend == Backend::OpenAL;
  }

  ~OpenALDevice() override {
    MakeCurrent();
    // The streaming thread ends before the voices it queues on go.
    streamer_.reset();
    // Deleting a playing voice stops it; the base class then unbinds its sources.
    if (!allVoices_.empty()) alDeleteSources(ALsizei(allVoices_.size()), allVoices_.data());
    // Buffers go after the voices, since OpenAL refuses to delete a buffer that a source still
    // uses. The context then has to be released before it is destroyed, and the device closes
    // last.
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const std::vector<float>& captured() const override { return captured_; }
  void ClearCaptured(bool keep) override {
    captured_.clear();
    capture_ = keep;
  }
  int sampleRate() const override { return rate_; }

 protected:
  // Plays streamed clips through StartStream and others from one whole upload that all their
  // voices share. Each early 0 leaves the source playing virtually. The buffer is looked up before
  // a voice is taken, so a failed upload costs no voice.
  uint32_t StartVoice(const AudioSource& source, double startSeconds, float gain, float pitch) override {
    MakeCurrent();
    if (source.clip->streamed()) return StartStream(source, startSeconds, gain, pitch);
    ALuint buffer = BufferFor(*source.clip);
    if (!buffer) return 0;
    const ALuint voice = TakeVoice();
    if (!voice) return 0;
    alSourcei(voice, AL_BUFFER, ALint(buffer));
    // Settings go out before alSourcePlay, so the first sample already has the right gain, pitch
    // and place. The offset set on a stopped voice takes effect when it plays.
    Apply(source, voice, gain, pitch, /*fresh=*/true);
    alSourcef(voice, AL_SEC_OFFSET, float(startSeconds));
    alSourcePlay(voice);
    return voice;
  }

  void StopVoice(uint32_t voice) override {
    MakeCurrent();
    if (streamer_->owns(voice)) {
      streamer_->Stop(voice);
    } else {
      alSourceStop(voice);
      // Detaching the buffer lets ReleaseClip delete it later and leaves the voice empty for its
      // next user.
      alSourcei(voice, AL_BUFFER, 0);
    }
    // The OpenAL source is not deleted here; it waits in the pool and stays listed in allVoices_.
    freeVoices_.push_back(voice);
  }

  void ApplyVoice(const AudioSource& source, uint32_t voice, float gain, float pitch, double seekSeconds) override {
    MakeCurrent();
    const bool streamed = streamer_->owns(voice);
    Apply(source, voice, gain, pitch, false, streamed);
    if (!streamed) {
      if (seekSeconds >= 0) alSourcef(voice, AL_SEC_OFFSET, float(seekSeconds));
      return;
    }
    // The streamer needs the loop flag because its reader does the looping, and the pitch because
    // AwaitAhead works out from it how many samples a mix will use up.
    streamer_->Configure(voice, source.loop, pitch);
    if (seekSeconds >= 0) {
      // A streamed seek opens a new reader at the target sample: 1.5 s at 44100 Hz is sample
      // 66150. The streamer drops the old queue with the old reader.
      const auto at = int64_t(seekSeconds * source.clip->frequency);
      streamer_->Seek(voice, source.clip->OpenStream(at), at);
    }
  }

  bool PollVoice(uint32_t voice, double& positionSeconds) override {
    // A streamed voice can stop merely because its queue ran dry, so the streamer decides whether
    // it has ended.
    if (streamer_->owns(voice)) {
      MakeCurrent();
      return streamer_->Poll(voice, positionSeconds);
    }
    // Starting from AL_STOPPED makes a failed query read as a voice that has ended.
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) return false;
    ALfloat offset = 0;
    alGetSourcef(voice, AL_SEC_OFFSET, &offset);
    positionSeconds = offset;
    return true;
  }

  size_t streamedSamplesHeld() const override { return streamer_->samplesHeld(); }

 private:
  // Hands out an idle voice if there is one, else makes a new one up to kMaxVoices. Returns 0 when
  // the limit is reached or OpenAL has no more to give.
  ALuint TakeVoice() {
    ALuint voice = 0;
    if (!freeVoices_.empty()) {
      voice = freeVoices_.back();
      freeVoices_.pop_back();
    } else if (allVoices_.size() < kMaxVoices) {
      // Clears any older error, so the check below speaks for alGenSources alone.
      alGetError();
      alGenSources(1, &voice);
      if (alGetError() != AL_NO_ERROR) return 0;
      allVoices_.push_back(voice);
    }
    return voice;
  }

  // Room and reader are checked before a voice is taken, so no failing path has to give one back.
  uint32_t StartStream(const AudioSource& source, double startSeconds, float gain, float pitch) {
    if (!streamer_->hasRoom()) return 0;
    const AudioClip& clip = *source.clip;
    const auto start = int64_t(startSeconds * clip.frequency);
    auto reader = clip.OpenStream(start);
    if (!reader) return 0;
    const ALuint voice = TakeVoice();
    if (!voice) return 0;
    // OpenAL accepts queued buffers only on a source without a static buffer.
    alSourcei(voice, AL_BUFFER, 0);
    Apply(source, voice, gain, pitch, /*fresh=*/true, /*streaming=*/true);
    // The voice is not started here: it begins to play when the streamer has queued its first
    // piece.
    streamer_->Start(voice, std::move(reader), clip, start, source.loop, pitch);
    return voice;
  }

 protected:
  void ApplyListener(const Vector3& position, const Vector3& forward, const Vector3& up) override {
    MakeCurrent();
    ALfloat p[3], o[6];
    ToAL(position, p);
    ToAL(forward, o);
    // AL_ORIENTATION takes six floats, forward in the first three and up in the last three.
    ToAL(up, o + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, o);
  }

  void Mix(float seconds) override {
    if (!render_ || seconds <= 0) return;
    MakeCurrent();
    // Carries the fraction of a frame over to the next update, so rounding never drifts. At 44100
    // Hz, 1/144 s is 306.25 frames: 306 are mixed and 0.25 is kept, and the fourth such update
    // mixes 307.
    pendingFrames_ += double(seconds) * rate_;
    auto frames = size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    // scratch_ holds two floats per frame. An update longer than one chunk is mixed in several
    // passes.
    const size_t chunk = scratch_.size() / 2;
    while (frames > 0) {
      size_t n = std::min(frames, chunk);
      // Streams are mixed a piece at a time, each once the streaming thread has queued it.
      if (streamer_->streaming()) {
        n = std::min(n, OpenALStreamer::kPieceSamples);
        streamer_->AwaitAhead(n);
      }
      // Rendering goes on even when nothing is captured, because it is what moves the voices
      // forward.
      render_(device_, scratch_.data(), ALCsizei(n));
      if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + ptrdiff_t(n * 2));
      frames -= n;
    }
    if (streamer_->streaming()) streamer_->Kick();  // refill what was just heard
  }

  void ReleaseClip(const AudioClip* clip) override {
    // Its streams went with the sources that played it (ForgetClip stopped them).
    auto it = buffers_.find(clip);
    // A clip that was streamed, or never got a voice, has no upload to free.
    if (it == buffers_.end()) return;
    MakeCurrent();
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
  }

 private:
  // The current context is shared by the whole process, so another device may have replaced it
  // since the last call.
  void MakeCurrent() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  // Sends only what changed since the voice last heard from this source; a
  // fresh voice (`fresh`) gets everything.
  // A streamed voice never loops in OpenAL: that would repeat its queue, not the clip.
  static void Apply(const AudioSource& source, ALuint voice, float gain, float pitch, bool fresh = false,
                    bool streaming = false) {
    // The record of what was sent lives in the source, so the const is cast away; its settings are
    // not touched.
    auto& a = const_cast<AudioSource&>(source).applied_;
    // The defaults of -1 match no real gain, pitch or flags, so everything below is sent.
    if (fresh) a = {};
    if (gain != a.gain) alSourcef(voice, AL_GAIN, a.gain = gain);
    if (pitch != a.pitch) alSourcef(voice, AL_PITCH, a.pitch = pitch);
    const bool positional = source.spatialBlend > 0.f && source.gameObject();
    const int flags = (source.loop ? 1 : 0) | (positional ? 2 : 0);
    if (flags != a.flags) {
      alSourcei(voice, AL_LOOPING, source.loop && !streaming ? AL_TRUE : AL_FALSE);
      // A flat source sits at the origin relative to the listener, so it stays centred wherever
      // the listener goes.
      alSourcei(voice, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    }
    const Vector3 position = positional ? source.transform()->position() : Vector3(0);
    // The flags are tested too, so a fresh voice at the origin is still told its position.
    if (flags != a.flags || position != a.position) {
      ALfloat p[3];
      ToAL(position, p);
      alSourcefv(voice, AL_POSITION, p);
      a.position = position;
    }
    // Stored last, because the position test above needs the old flags.
    a.flags = flags;
  }

  ALuint BufferFor(const AudioClip& clip) {
    // The key is the clip's address, so ReleaseClip has to drop the entry before another clip can
    // take that address.
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    const std::vector<float>& samples = clip.Samples();
    std::vector<ALshort> pcm(samples.size());
    // Clamping first keeps loud samples from wrapping around: 1.5 becomes 32767, and 0.5 becomes
    // 16384.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ALshort(std::lround(math::Clamp(samples[i], -1.f, 1.f) * 32767.f));
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(ALshort)), clip.frequency);
    // A failed upload is not remembered, so the next play of the clip tries again.
    if (alGetError() != AL_NO_ERROR) {
      LogWarning("Audio: could not upload clip \"" + clip.name + "\" to OpenAL");
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    // Loop points matter only if the loop is shorter than the clip. They are set before any voice
    // takes the buffer, as the extension refuses them on a buffer in use.
    if (loopPoints_ && (clip.LoopStartSample() > 0 || clip.LoopEndSample() < clip.sampleCount())) {
      ALint points[2] = {ALint(clip.LoopStartSample()), ALint(clip.LoopEndSample())};
      alBufferiv(buffer, AL_LOOP_POINTS_SOFT, points);
    }
    buffers_.emplace(&clip, buffer);
    return buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  int rate_;
  bool loopPoints_ = false;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  // allVoices_ holds every source made, for the destructor to delete; freeVoices_ holds those idle
  // now.
  std::vector<ALuint> freeVoices_, allVoices_;
  std::unordered_map<const AudioClip*, ALuint> buffers_;
  std::vector<float> scratch_, captured_;
  std::unique_ptr<OpenALStreamer> streamer_;
  bool capture_ = true;
  double pendingFrames_ = 0;
};

std::unique_ptr<AudioDevice> AudioDevice::CreateOpenAL() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log("Audio: no sound device could be opened; playing silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    Log("Audio: the sound device refused a context; playing silently");
    // Nothing owns the device until an OpenALDevice is made, so this path closes it by hand.
    alcCloseDevice(device);
    return nullptr;
  }
  // Stays 44100 if the query writes nothing.
  ALCint rate = 44100;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  return std::make_unique<OpenALDevice>(Backend::OpenAL, device, context, int(rate));
}

std::unique_ptr<AudioDevice> AudioDevice::CreateLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log("Audio: OpenAL has no loopback device");
    return nullptr;
  }
  // The call is looked up by name with a null device, because it is the call that opens the
  // device.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device) {
    Log("Audio: the OpenAL loopback device could not be opened");
    return nullptr;
  }
  // Pairs of key and value, ended by 0. Channels and type have to match the interleaved stereo
  // floats that Mix renders into scratch_.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    Log("Audio: the OpenAL loopback device refused stereo float output at " + std::to_string(sampleRate) + " Hz");
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenALDevice>(Backend::Loopback, device, context, sampleRate);
}

}  // namespace engine
