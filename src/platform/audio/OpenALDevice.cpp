// The OpenAL Soft back ends: the sound card, and loopback mixing into memory.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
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
  out[2] = -v.z;
}

// Most voices we ask of OpenAL Soft; beyond them sources play virtually.
constexpr size_t kMaxVoices = 200;

// A streamed clip plays through a ring of this many buffers of kStreamPiece
// samples each (0.37 s at 44.1 kHz): room for a long frame before the queue runs
// dry. Short pieces spread the making of them evenly over the frames.
constexpr int kStreamBuffers = 16;
constexpr size_t kStreamPiece = 1024;
// Streamed clips playing at once (the music, and a second one while it changes).
constexpr size_t kMaxStreams = 4;

}  // namespace

// Outside the anonymous namespace so that AudioSource's friendship reaches it.
class OpenALDevice final : public AudioDevice {
 public:
  OpenALDevice(Backend backend, ALCdevice* device, ALCcontext* context, int rate)
      : AudioDevice(backend), device_(device), context_(context), rate_(rate) {
    alcMakeContextCurrent(context_);
    alDistanceModel(AL_NONE);  // sources carry their own falloff (AudioSource::EffectiveGain)
    alDopplerFactor(0.f);
    loopPoints_ = alIsExtensionPresent("AL_SOFT_loop_points");
    if (backend == Backend::Loopback) {
      render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
      // One frame's worth at the longest simulated frame, so mixing never allocates.
      scratch_.resize(size_t(rate_ * Time::maximumDeltaTime + 2) * 2);
      captured_.reserve(size_t(rate_) * 2 * 4);
    }
    freeVoices_.reserve(kMaxVoices);
    allVoices_.reserve(kMaxVoices);
    streams_.reserve(kMaxStreams);
    streamBuffers_.reserve(kMaxStreams * kStreamBuffers);
  }

  ~OpenALDevice() override {
    MakeCurrent();
    // Deleting a playing voice stops it; the base class then unbinds its sources.
    if (!allVoices_.empty()) alDeleteSources(ALsizei(allVoices_.size()), allVoices_.data());
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    for (Stream& stream : streams_)
      for (int i = 0; i < stream.queued; ++i) streamBuffers_.push_back(stream.ring[i].buffer);
    if (!streamBuffers_.empty()) alDeleteBuffers(ALsizei(streamBuffers_.size()), streamBuffers_.data());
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
  uint32_t StartVoice(const AudioSource& source, double startSeconds, float gain, float pitch) override {
    MakeCurrent();
    if (source.clip->streamed()) return StartStream(source, startSeconds, gain, pitch);
    ALuint buffer = BufferFor(*source.clip);
    if (!buffer) return 0;
    const ALuint voice = TakeVoice();
    if (!voice) return 0;
    alSourcei(voice, AL_BUFFER, ALint(buffer));
    Apply(source, voice, gain, pitch, /*fresh=*/true);
    alSourcef(voice, AL_SEC_OFFSET, float(startSeconds));
    alSourcePlay(voice);
    return voice;
  }

  void StopVoice(uint32_t voice) override {
    MakeCurrent();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    if (Stream* stream = StreamOf(voice)) EndStream(*stream);
    freeVoices_.push_back(voice);
  }

  void ApplyVoice(const AudioSource& source, uint32_t voice, float gain, float pitch, double seekSeconds) override {
    MakeCurrent();
    Stream* stream = StreamOf(voice);
    Apply(source, voice, gain, pitch, false, stream != nullptr);
    if (!stream) {
      if (seekSeconds >= 0) alSourcef(voice, AL_SEC_OFFSET, float(seekSeconds));
      return;
    }
    stream->loop = source.loop;
    if (seekSeconds >= 0) {
      alSourceStop(voice);
      alSourcei(voice, AL_BUFFER, 0);
      ReturnRing(*stream);
      stream->reader = source.clip->OpenStream(int64_t(seekSeconds * source.clip->frequency));
      stream->ended = !stream->reader;
      Refill(*stream);
      alSourcePlay(voice);
    }
  }

  bool PollVoice(uint32_t voice, double& positionSeconds) override {
    if (Stream* stream = StreamOf(voice)) return PollStream(*stream, positionSeconds);
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) return false;
    ALfloat offset = 0;
    alGetSourcef(voice, AL_SEC_OFFSET, &offset);
    positionSeconds = offset;
    return true;
  }

  size_t streamedSamplesHeld() const override {
    size_t held = 0;
    for (const Stream& stream : streams_) held += size_t(stream.queued) * kStreamPiece;
    return held;
  }

 private:
  ALuint TakeVoice() {
    ALuint voice = 0;
    if (!freeVoices_.empty()) {
      voice = freeVoices_.back();
      freeVoices_.pop_back();
    } else if (allVoices_.size() < kMaxVoices) {
      alGetError();
      alGenSources(1, &voice);
      if (alGetError() != AL_NO_ERROR) return 0;
      allVoices_.push_back(voice);
    }
    return voice;
  }

  // --- streamed clips ---
  struct QueuedPiece {
    ALuint buffer = 0;
    int64_t start = 0;  // the clip sample it begins on
  };
  struct Stream {
    ALuint voice = 0;
    std::unique_ptr<ClipStream> reader;
    int64_t loopStart = 0, loopEnd = 0;
    int frequency = 44100;
    bool loop = false;
    bool ended = false;                // the reader has nothing more
    QueuedPiece ring[kStreamBuffers];  // oldest first
    int queued = 0;
  };

  uint32_t StartStream(const AudioSource& source, double startSeconds, float gain, float pitch) {
    if (streams_.size() >= kMaxStreams) return 0;
    const AudioClip& clip = *source.clip;
    auto reader = clip.OpenStream(int64_t(startSeconds * clip.frequency));
    if (!reader) return 0;
    const ALuint voice = TakeVoice();
    if (!voice) return 0;
    Stream& stream = streams_.emplace_back();
    stream.voice = voice;
    stream.reader = std::move(reader);
    stream.loopStart = clip.LoopStartSample();
    stream.loopEnd = clip.LoopEndSample();
    stream.frequency = clip.frequency;
    stream.loop = source.loop;
    alSourcei(voice, AL_BUFFER, 0);
    Apply(source, voice, gain, pitch, /*fresh=*/true, /*streaming=*/true);
    Refill(stream);
    alSourcePlay(voice);
    return voice;
  }

  Stream* StreamOf(ALuint voice) {
    for (Stream& stream : streams_)
      if (stream.voice == voice) return &stream;
    return nullptr;
  }

  // Queues pieces until the ring is full or the clip has ended.
  void Refill(Stream& stream) {
    while (stream.queued < kStreamBuffers && !stream.ended) {
      const int64_t start = stream.reader->position();
      const size_t n = stream.reader->Read(pieceSamples_, kStreamPiece, stream.loop);
      if (n == 0) {
        stream.ended = true;
        break;
      }
      for (size_t i = 0; i < n; ++i)
        piecePcm_[i] = ALshort(std::lround(math::Clamp(pieceSamples_[i], -1.f, 1.f) * 32767.f));
      ALuint buffer = 0;
      if (!streamBuffers_.empty()) {
        buffer = streamBuffers_.back();
        streamBuffers_.pop_back();
      } else {
        alGenBuffers(1, &buffer);
      }
      alBufferData(buffer, AL_FORMAT_MONO16, piecePcm_, ALsizei(n * sizeof(ALshort)), stream.frequency);
      alSourceQueueBuffers(stream.voice, 1, &buffer);
      stream.ring[stream.queued++] = {buffer, start};
      if (n < kStreamPiece) stream.ended = true;
    }
  }

  // Takes back the pieces already heard and queues new ones; false once the clip has played out.
  bool PollStream(Stream& stream, double& positionSeconds) {
    MakeCurrent();
    ALint processed = 0, state = AL_STOPPED;
    alGetSourcei(stream.voice, AL_BUFFERS_PROCESSED, &processed);
    processed = std::min(processed, ALint(stream.queued));
    if (processed > 0) {
      ALuint heard[kStreamBuffers];
      alSourceUnqueueBuffers(stream.voice, processed, heard);
      for (ALint i = 0; i < processed; ++i) streamBuffers_.push_back(heard[i]);
      std::copy(stream.ring + processed, stream.ring + stream.queued, stream.ring);
      stream.queued -= int(processed);
    }
    alGetSourcei(stream.voice, AL_SOURCE_STATE, &state);
    const bool starved = state == AL_STOPPED;
    Refill(stream);
    if (stream.queued == 0) return false;
    // A queue that ran dry (a frame longer than the ring) starts again where it stopped.
    if (starved) alSourcePlay(stream.voice);
    ALint offset = 0;
    alGetSourcei(stream.voice, AL_SAMPLE_OFFSET, &offset);
    int64_t at = stream.ring[0].start + (starved ? 0 : offset);
    if (stream.loopEnd > stream.loopStart && at >= stream.loopEnd) at = stream.loopStart + (at - stream.loopEnd);
    positionSeconds = double(at) / double(stream.frequency);
    return true;
  }

  // The ring's buffers back to the pool (the voice's queue already cleared).
  void ReturnRing(Stream& stream) {
    for (int i = 0; i < stream.queued; ++i) streamBuffers_.push_back(stream.ring[i].buffer);
    stream.queued = 0;
  }

  void EndStream(Stream& stream) {
    ReturnRing(stream);
    const size_t i = size_t(&stream - streams_.data());
    if (i + 1 != streams_.size()) streams_[i] = std::move(streams_.back());
    streams_.pop_back();
  }

 protected:
  void ApplyListener(const Vector3& position, const Vector3& forward, const Vector3& up) override {
    MakeCurrent();
    ALfloat p[3], o[6];
    ToAL(position, p);
    ToAL(forward, o);
    ToAL(up, o + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, o);
  }

  void Mix(float seconds) override {
    if (!render_ || seconds <= 0) return;
    pendingFrames_ += double(seconds) * rate_;
    auto frames = size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    const size_t chunk = scratch_.size() / 2;
    while (frames > 0) {
      const size_t n = std::min(frames, chunk);
      render_(device_, scratch_.data(), ALCsizei(n));
      if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + ptrdiff_t(n * 2));
      frames -= n;
    }
  }

  void ReleaseClip(const AudioClip* clip) override {
    // Its streams went with the sources that played it (ForgetClip stopped them).
    auto it = buffers_.find(clip);
    if (it == buffers_.end()) return;
    MakeCurrent();
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
  }

 private:
  void MakeCurrent() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  // Sends only what changed since the voice last heard from this source; a
  // fresh voice (`fresh`) gets everything.
  // A streamed voice never loops in OpenAL: that would repeat its queue, not the clip.
  static void Apply(const AudioSource& source, ALuint voice, float gain, float pitch, bool fresh = false,
                    bool streaming = false) {
    auto& a = const_cast<AudioSource&>(source).applied_;
    if (fresh) a = {};
    if (gain != a.gain) alSourcef(voice, AL_GAIN, a.gain = gain);
    if (pitch != a.pitch) alSourcef(voice, AL_PITCH, a.pitch = pitch);
    const bool positional = source.spatialBlend > 0.f && source.gameObject();
    const int flags = (source.loop ? 1 : 0) | (positional ? 2 : 0);
    if (flags != a.flags) {
      alSourcei(voice, AL_LOOPING, source.loop && !streaming ? AL_TRUE : AL_FALSE);
      alSourcei(voice, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    }
    const Vector3 position = positional ? source.transform()->position() : Vector3(0);
    if (flags != a.flags || position != a.position) {
      ALfloat p[3];
      ToAL(position, p);
      alSourcefv(voice, AL_POSITION, p);
      a.position = position;
    }
    a.flags = flags;
  }

  ALuint BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    const std::vector<float>& samples = clip.Samples();
    std::vector<ALshort> pcm(samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ALshort(std::lround(math::Clamp(samples[i], -1.f, 1.f) * 32767.f));
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(ALshort)), clip.frequency);
    if (alGetError() != AL_NO_ERROR) {
      LogWarning("Audio: could not upload clip \"" + clip.name + "\" to OpenAL");
      alDeleteBuffers(1, &buffer);
      return 0;
    }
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
  std::vector<ALuint> freeVoices_, allVoices_;
  std::unordered_map<const AudioClip*, ALuint> buffers_;
  std::vector<float> scratch_, captured_;
  std::vector<Stream> streams_;
  std::vector<ALuint> streamBuffers_;  // generated and free for a stream's ring
  float pieceSamples_[kStreamPiece];
  ALshort piecePcm_[kStreamPiece];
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
    alcCloseDevice(device);
    return nullptr;
  }
  ALCint rate = 44100;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  return std::make_unique<OpenALDevice>(Backend::OpenAL, device, context, int(rate));
}

std::unique_ptr<AudioDevice> AudioDevice::CreateLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log("Audio: OpenAL has no loopback device");
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device) {
    Log("Audio: the OpenAL loopback device could not be opened");
    return nullptr;
  }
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
