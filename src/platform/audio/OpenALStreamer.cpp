/*
 * Feeds long clips to OpenAL piece by piece: a stream's reader fills samples_, which are turned
 * into 16-bit samples and queued on its voice in buffers from a shared pool. Run pumps the active
 * streams on a thread; without thread-local contexts there is no thread, and Poll and AwaitAhead
 * pump instead. Streams change under mutex_, which is let go while a piece is read. Stop and Seek
 * therefore raise the stream's generation and wait for that read to end before they take the
 * reader away.
 */
#include "platform/audio/OpenALStreamer.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace engine {
namespace {

// How often the thread looks at the sound card's queues: well inside one piece (23 ms).
constexpr auto kRound = std::chrono::milliseconds(5);
// A loopback mix waits this long at most for the thread before it mixes what it has.
constexpr auto kMostWait = std::chrono::seconds(2);

// Null without the extension. alcMakeContextCurrent acts on the whole process, so the streaming
// thread needs this call to hold a context of its own.
PFNALCSETTHREADCONTEXTPROC ThreadContextCall() {
  if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) return nullptr;
  return reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
}

}  // namespace

OpenALStreamer::OpenALStreamer(ALCcontext* context) : context_(context) {
  alGenBuffers(ALsizei(std::size(freeBuffers_)), freeBuffers_);
  // alGenBuffers makes all the buffers or none, so the pool starts either full or empty.
  freeCount_ = alGetError() == AL_NO_ERROR ? int(std::size(freeBuffers_)) : 0;
  haveBuffers_ = freeCount_ > 0;
  if (!haveBuffers_) Log("Audio: OpenAL refused the buffers to stream music with; music stays silent");
  if (ThreadContextCall()) thread_ = std::thread([this] { Run(); });
}

OpenALStreamer::~OpenALStreamer() {
  {
    // Set under the lock, so the thread cannot miss it between testing quit_ and going to sleep.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  // Once the thread has ended, the streams below can be touched without the lock.
  if (thread_.joinable()) thread_.join();
  for (Stream& stream : streams_)
    if (stream.active) {
      alSourceStop(stream.voice);
      alSourcei(stream.voice, AL_BUFFER, 0);
      // Buffers go back to the pool once detached, so the delete below covers them too.
      TakeBackAll(stream);
    }
  if (haveBuffers_) alDeleteBuffers(freeCount_, freeBuffers_);
}

// A stopped slot keeps its old voice number, and voices are reused, so `active` has to be tested
// as well.
OpenALStreamer::Stream* OpenALStreamer::Find(ALuint voice) {
  for (Stream& stream : streams_)
    if (stream.active && stream.voice == voice) return &stream;
  return nullptr;
}

const OpenALStreamer::Stream* OpenALStreamer::Find(ALuint voice) const {
  return const_cast<OpenALStreamer*>(this)->Find(voice);
}

// Every stream's ring fits in the buffers made up front.
bool OpenALStreamer::hasRoom() const { return haveBuffers_ && active_ < kMaxStreams; }

void OpenALStreamer::Start(ALuint voice, std::unique_ptr<ClipStream> reader, const AudioClip& clip, int64_t startSample,
                           bool loop, float pitch) {
  {
    std::lock_guard lock(mutex_);
    Stream* stream = std::find_if(std::begin(streams_), std::end(streams_), [](const Stream& s) { return !s.active; });
    if (stream == std::end(streams_)) return;  // hasRoom() said otherwise
    stream->active = true;
    stream->voice = voice;
    stream->reader = std::move(reader);
    stream->loopStart = clip.LoopStartSample();
    stream->loopEnd = clip.LoopEndSample();
    stream->frequency = clip.frequency;
    stream->loop = loop;
    stream->pitch = pitch;
    // Without a reader the stream has ended from the start, and Poll reports it as finished.
    stream->ended = !stream->reader;
    stream->queued = 0;
    // Until a piece is queued, Poll answers with this start as the position.
    stream->queuedEnd = startSample;
    ++stream->generation;
    ++active_;
  }
  // Kick locks mutex_ itself, so the block above has to release it first.
  Kick();
}

// Expects `lock` to be held; the wait lets it go so that Pump can finish its read. Pump then sees
// the new generation, drops the piece and wakes this wait.
void OpenALStreamer::Cancel(Stream& stream, std::unique_lock<std::mutex>& lock) {
  ++stream.generation;
  changed_.wait(lock, [&] { return !stream.rendering; });
}

void OpenALStreamer::Silence(Stream& stream, ALuint voice, std::unique_lock<std::mutex>& lock) {
  // Cancelling comes first, or a piece still being read could be queued after the voice was
  // stopped.
  Cancel(stream, lock);
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, 0);
  TakeBackAll(stream);
}

void OpenALStreamer::Stop(ALuint voice) {
  // Declared before the lock so that it is destroyed after it: the old reader is freed with mutex_
  // released. Seek does the same with `old`.
  std::unique_ptr<ClipStream> finished;
  std::unique_lock lock(mutex_);
  Stream* stream = Find(voice);
  if (!stream) return;
  Silence(*stream, voice, lock);
  finished = std::move(stream->reader);
  stream->active = false;
  --active_;
  lock.unlock();
  changed_.notify_all();
}

void OpenALStreamer::Seek(ALuint voice, std::unique_ptr<ClipStream> reader, int64_t startSample) {
  std::unique_ptr<ClipStream> old;
  {
    std::unique_lock lock(mutex_);
    Stream* stream = Find(voice);
    if (!stream) return;
    Silence(*stream, voice, lock);
    old = std::exchange(stream->reader, std::move(reader));
    stream->ended = !stream->reader;
    stream->queuedEnd = startSample;
  }
  Kick();
}

// Returns without locking when nothing changed. A new loop flag counts from the next piece read;
// pieces already queued play as they are.
void OpenALStreamer::Configure(ALuint voice, bool loop, float pitch) {
  Stream* stream = Find(voice);
  if (!stream || (stream->loop == loop && stream->pitch == pitch)) return;
  std::lock_guard lock(mutex_);
  stream->loop = loop;
  stream->pitch = pitch;
}

void OpenALStreamer::Kick() {
  {
    std::lock_guard lock(mutex_);
    kicked_ = true;
  }
  wake_.notify_one();
}

size_t OpenALStreamer::samplesHeld() const {
  std::lock_guard lock(mutex_);
  size_t held = 0;
  // Counts a full piece for each queued buffer, even for a short last one.
  for (const Stream& stream : streams_)
    if (stream.active) held += size_t(stream.queued) * kPieceSamples;
  return held;
}

int64_t OpenALStreamer::Wrap(const Stream& stream, int64_t at) const {
  // With a loop from 1000 to 5000, position 5200 becomes 1200.
  if (stream.loopEnd > stream.loopStart && at >= stream.loopEnd) at = stream.loopStart + (at - stream.loopEnd);
  return at;
}

bool OpenALStreamer::Poll(ALuint voice, double& positionSeconds) {
  std::unique_lock lock(mutex_);
  Stream* stream = Find(voice);
  if (!stream) return false;
  // With no thread to do it, the poll itself keeps the queue filled.
  if (!thread_.joinable()) Pump(*stream, lock);
  ALint state = AL_INITIAL, offset = 0;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  // `ended` means only that nothing more will be read; the queued rest may still be sounding, so
  // the voice must have stopped too.
  if (stream->ended && state != AL_PLAYING) return false;
  int64_t at = stream->queuedEnd;  // a queue that ran dry stopped after its last piece
  if (state == AL_PLAYING && stream->queued > 0) {
    alGetSourcei(voice, AL_SAMPLE_OFFSET, &offset);
    // OpenAL counts the offset from the front of the queue, which is ring[0]: a piece that starts
    // at 44100 with offset 300 gives 44400.
    at = Wrap(*stream, stream->ring[0].start + offset);
  } else if (stream->queued > 0 && state != AL_STOPPED) {
    at = stream->ring[0].start;
  }
  positionSeconds = double(at) / double(stream->frequency);
  return true;
}

void OpenALStreamer::AwaitAhead(size_t frames) {
  std::unique_lock lock(mutex_);
  for (Stream& stream : streams_) {
    // One piece more than the slice: the mixer's resampler reads a little past it.
    const int64_t need = int64_t(std::ceil(double(frames) * double(stream.pitch))) + int64_t(kPieceSamples);
    // Higher pitch uses up more samples: 100 frames at pitch 1.5 take 150, plus the spare piece.
    // What the voice has already played of its queue is subtracted.
    auto enough = [&] {
      if (quit_ || !stream.active || stream.ended) return true;
      ALint state = AL_INITIAL, offset = 0;
      alGetSourcei(stream.voice, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) return false;
      alGetSourcei(stream.voice, AL_SAMPLE_OFFSET, &offset);
      int64_t queued = 0;
      for (int i = 0; i < stream.queued; ++i) queued += stream.ring[i].length;
      return queued - offset >= need;
    };
    while (!enough()) {
      if (!thread_.joinable()) {
        Pump(stream, lock);
        // Pump has filled all it can, so another round would change nothing and the loop would
        // never end.
        if (!enough()) break;  // nothing more to queue
        continue;
      }
      kicked_ = true;
      wake_.notify_one();
      if (!changed_.wait_for(lock, kMostWait, enough)) {
        if (!reportedStall_) Log("Audio: the music stream fell behind the loopback mix; mixing without it");
        // Keeps the message to one per streamer; later stalls still end the wait.
        reportedStall_ = true;
        break;
      }
    }
  }
}

void OpenALStreamer::TakeBackHeard(Stream& stream) {
  ALint processed = 0;
  alGetSourcei(stream.voice, AL_BUFFERS_PROCESSED, &processed);
  // Keeps the count within both `heard` and the ring.
  processed = std::min(processed, ALint(stream.queued));
  if (processed <= 0) return;
  ALuint heard[kRingBuffers];
  alSourceUnqueueBuffers(stream.voice, processed, heard);
  for (ALint i = 0; i < processed; ++i) freeBuffers_[freeCount_++] = heard[i];
  // Closes the gap so that ring[0] stays the oldest piece: with three queued and one heard,
  // entries 1 and 2 move to 0 and 1.
  std::copy(stream.ring + processed, stream.ring + stream.queued, stream.ring);
  stream.queued -= int(processed);
}

// The voice's queue is already detached (stopped with no buffer) or all heard.
void OpenALStreamer::TakeBackAll(Stream& stream) {
  for (int i = 0; i < stream.queued; ++i) freeBuffers_[freeCount_++] = stream.ring[i].buffer;
  stream.queued = 0;
}

// Takes back heard buffers, then fills the ring until it is full, the clip ends or the pool is
// empty. Expects `lock` to be held and returns with it held, but releases it around each read.
void OpenALStreamer::Pump(Stream& stream, std::unique_lock<std::mutex>& lock) {
  TakeBackHeard(stream);
  while (stream.active && !stream.ended && !quit_ && stream.queued < kRingBuffers && freeCount_ > 0) {
    // Copied under the lock and compared after the read, to tell whether the stream was stopped or
    // moved meanwhile.
    const uint64_t generation = stream.generation;
    ClipStream* reader = stream.reader.get();
    const int64_t start = reader->position();
    const bool loop = stream.loop;
    // Tells Cancel that the reader is in use, so it is not freed during the unlocked read.
    stream.rendering = true;
    lock.unlock();
    const size_t n = reader->Read(samples_, kPieceSamples, loop);
    for (size_t i = 0; i < n; ++i) pcm_[i] = ALshort(std::lround(math::Clamp(samples_[i], -1.f, 1.f) * 32767.f));
    lock.lock();
    stream.rendering = false;
    if (stream.generation != generation) {
      changed_.notify_all();  // a stop or a seek waits for this piece
      return;
    }
    // A short read is the end of the clip; its samples are still queued unless there are none.
    if (n < kPieceSamples) stream.ended = true;
    if (n == 0) break;
    ALint state = AL_INITIAL;
    alGetSourcei(stream.voice, AL_SOURCE_STATE, &state);
    // A voice that ran dry has heard everything queued, and would play it again from the top.
    if (state == AL_STOPPED) {
      alSourcei(stream.voice, AL_BUFFER, 0);
      TakeBackAll(stream);
    }
    const ALuint buffer = freeBuffers_[--freeCount_];
    alBufferData(buffer, AL_FORMAT_MONO16, pcm_, ALsizei(n * sizeof(ALshort)), stream.frequency);
    alSourceQueueBuffers(stream.voice, 1, &buffer);
    stream.ring[stream.queued++] = {buffer, start, int64_t(n)};
    stream.queuedEnd = Wrap(stream, start + int64_t(n));
    // Starts the voice on its first piece, and again after it ran dry.
    if (state != AL_PLAYING) alSourcePlay(stream.voice);
    changed_.notify_all();
  }
}

void OpenALStreamer::Run() {
  ThreadContextCall()(context_);
  std::unique_lock lock(mutex_);
  while (!quit_) {
    for (Stream& stream : streams_)
      if (stream.active) Pump(stream, lock);
    changed_.notify_all();
    auto woken = [&] { return quit_ || kicked_; };
    // The thread looks again every kRound while streams are active, to refill what was heard; with
    // none it sleeps until kicked.
    if (active_ > 0)
      wake_.wait_for(lock, kRound, woken);
    else
      wake_.wait(lock, woken);
    kicked_ = false;
  }
  lock.unlock();
  // Lets go of the context on this thread before it ends, since the device destroys the context
  // afterwards.
  ThreadContextCall()(nullptr);
}

}  // namespace engine
