// OpenALStreamer: plays streamed clips (music) on OpenAL voices from a thread of
// its own, so making the song's samples never costs the game's frame.
//
// Each streamed voice plays a ring of short buffers. The streaming thread takes
// back the buffers already heard, has the clip's reader render the next pieces
// into them and queues them; the main thread only starts, stops and seeks a
// stream, and sets its gain and pitch on the voice as for any other.
//
// One lock guards the streams; the thread lets go of it while it renders a piece,
// so a stop or a seek waits for at most the piece in hand. Nothing allocates
// once the streamer is made: the buffers are made up front and rings are fixed.
//
// The loopback device mixes only when asked to, on the main thread, so the
// sound card's steady refill cannot pace it: before each slice it mixes, it
// waits (AwaitAhead) until every stream has that slice queued ahead of what is
// being heard, and what it records is the same however the two threads run.
//
// Internal to the OpenAL back end.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClip.h"

namespace engine {

class OpenALStreamer {
 public:
  /// Buffers in each stream's ring and samples in each: 0.37 s at 44.1 kHz, room
  /// for a long frame or a busy moment before the queue runs dry.
  static constexpr int kRingBuffers = 16;
  static constexpr size_t kPieceSamples = 1024;
  /// Streamed clips playing at once (the music, and a second one while it changes).
  static constexpr int kMaxStreams = 4;

  /// With `context` current on the calling thread. Without a thread-local context
  /// (an OpenAL without ALC_EXT_thread_local_context) no thread is started and
  /// Poll refills on the caller's thread instead.
  explicit OpenALStreamer(ALCcontext* context);
  /// Stops the thread, then the voices' queues, and deletes the buffers (with the context current).
  ~OpenALStreamer();
  OpenALStreamer(const OpenALStreamer&) = delete;
  OpenALStreamer& operator=(const OpenALStreamer&) = delete;

  bool hasRoom() const;
  bool owns(ALuint voice) const { return Find(voice) != nullptr; }
  /// Streams `reader` on `voice` (no buffer attached, gain and pitch set) from
  /// `startSample`; the voice starts once its first piece is queued.
  void Start(ALuint voice, std::unique_ptr<ClipStream> reader, const AudioClip& clip, int64_t startSample, bool loop,
             float pitch);
  /// Stops the voice and empties its queue; the stream ends.
  void Stop(ALuint voice);
  /// Plays on from `reader` (null: the clip has nothing there, the stream ends).
  void Seek(ALuint voice, std::unique_ptr<ClipStream> reader, int64_t startSample);
  /// Looping and pitch as the source has them now (cheap when unchanged).
  void Configure(ALuint voice, bool loop, float pitch);
  /// Where in the clip the voice is heard; false once it has played out.
  bool Poll(ALuint voice, double& positionSeconds);
  /// Waits until every stream has `frames` of output queued ahead (loopback only).
  void AwaitAhead(size_t frames);
  /// Lets the thread refill now rather than at its next round.
  void Kick();
  bool streaming() const { return active_ > 0; }
  /// Samples queued in every ring.
  size_t samplesHeld() const;

 private:
  struct Piece {
    ALuint buffer = 0;
    int64_t start = 0;  // the clip sample it begins on
    int64_t length = 0;
  };
  struct Stream {
    bool active = false;
    ALuint voice = 0;
    std::unique_ptr<ClipStream> reader;
    int64_t loopStart = 0, loopEnd = 0;
    int frequency = 44100;
    bool loop = false;
    float pitch = 1.f;
    bool ended = false;      // the reader has nothing more
    bool rendering = false;  // the thread reads from `reader` without the lock
    // Bumped by every stop and seek: a piece rendered before it is not queued.
    uint64_t generation = 0;
    Piece ring[kRingBuffers];  // oldest first
    int queued = 0;
    int64_t queuedEnd = 0;  // the clip sample after the last piece queued
  };

  Stream* Find(ALuint voice);
  const Stream* Find(ALuint voice) const;
  void Run();
  /// Takes back what was heard and queues pieces until the ring is full (lock held;
  /// let go of while rendering).
  void Pump(Stream& stream, std::unique_lock<std::mutex>& lock);
  void TakeBackHeard(Stream& stream);
  void TakeBackAll(Stream& stream);
  /// Waits out a piece the thread is rendering for `stream` and drops it (lock held).
  void Cancel(Stream& stream, std::unique_lock<std::mutex>& lock);
  /// Cancels the piece in hand, stops the voice and takes back every buffer queued on it.
  void Silence(Stream& stream, ALuint voice, std::unique_lock<std::mutex>& lock);
  int64_t Wrap(const Stream& stream, int64_t at) const;

  ALCcontext* context_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the thread: work to do, or quit
  std::condition_variable changed_;  // the main thread: a piece was queued or a render ended
  bool kicked_ = false, quit_ = false;
  int active_ = 0;
  Stream streams_[kMaxStreams];
  ALuint freeBuffers_[kMaxStreams * kRingBuffers] = {};
  int freeCount_ = 0;
  bool haveBuffers_ = false;
  // The thread's own scratch for one piece.
  float samples_[kPieceSamples] = {};
  ALshort pcm_[kPieceSamples] = {};
  bool reportedStall_ = false;
  std::thread thread_;
};

}  // namespace engine
