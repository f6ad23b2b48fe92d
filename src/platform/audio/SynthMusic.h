// SynthMusic: a music track asset written as note patterns over a few
// synthesised instruments, rendered to one looping clip when first needed
// (see AudioClip); its patterns are checked when it loads.
//
// Each track plays one instrument through a sequence of named patterns. A
// pattern is a string of steps separated by spaces ("|" marks bars and is
// ignored):
//   "A2", "C#4", "Eb3"    a note; "A2+C3+E3" a chord
//   "x", "X"              a hit at the instrument's root pitch (soft, accented)
//   "-"                   hold the previous note one step longer
//   "."                   rest
//   ":0.6" after a note   its velocity (0..1)
// A track shorter than the song repeats its sequence. The clip plays from the
// start, then loops from `loopStartBar` to the end; notes that ring past the
// end are heard again over the loop start so the loop is seamless.
//
// In the game a song is streamed: a stream renders the notes sounding in each
// piece it is asked for (then the echo, gain and normalisation), so a playing
// song holds its score and a short queue, never its samples.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthJson.h"

namespace engine {

class SynthMusic : public AudioClip {
 public:
  struct Instrument {
    synth::Patch patch;
    /// The pitch (Hz) at which the patch's layers sound as written.
    float root = 440.f;
    /// Hold notes for their written length (pads, bass); else each hit plays its own length (drums).
    bool gate = true;
  };
  struct Track {
    std::string instrument;
    float gain = 1.f;
    std::map<std::string, std::string> patterns;
    std::vector<std::string> sequence;
  };

  std::string description;
  float tempo = 120.f;  ///< beats per minute
  int stepsPerBeat = 4;
  int beatsPerBar = 4;
  /// Song length in bars; 0 means the longest track.
  int bars = 0;
  int loopStartBar = 0;
  std::map<std::string, Instrument> instruments;
  std::vector<Track> tracks;
  synth::Echo echo;
  float gain = 1.f;
  float normalize = 0.85f;

  SynthMusic() = default;
  SynthMusic(const SynthMusic&) = default;
  ~SynthMusic() override;

  /// Reads the song and checks its patterns; the samples follow on first need.
  static std::unique_ptr<SynthMusic> FromJson(const nlohmann::json& json, const std::string& id,
                                              synth::Problems& problems);
  /// Renders the whole song into the clip's samples and sets its loop points now
  /// (tools, and tests that look at the song as a whole), sample for sample what a
  /// stream plays on its loop passes. Problems found while reading patterns
  /// (unknown instruments, bad notes) are appended.
  void Synthesise(synth::Problems& problems);
  /// Bytes a streamed song holds to play: its score (0 before it is made).
  size_t heldBytes() const;
  /// Appends the problems Synthesise would find, without rendering.
  void Check(synth::Problems& problems) const;
  /// Sets the length and loop points from the patterns; the score follows on the worker.
  void OnLoaded() override;
  float secondsPerStep() const { return 60.f / std::max(tempo, 1.f) / float(std::max(stepsPerBeat, 1)); }

  struct Score;

 private:
  struct Bounds {
    int64_t end = 0, loopStart = 0;
  };
  /// Where a song of `songSteps` ends and where its loop starts, in samples.
  Bounds BoundsOf(int songSteps) const;
  std::unique_ptr<ClipStream> OpenReadyStream(int64_t startSample) const override;
  /// Reads the patterns (problems appended) and, when `render`, renders the notes.
  std::shared_ptr<const Score> Prepare(synth::Problems& problems, bool render) const;
  void RenderDeferred() override;
  // Shared with the streams that play it, so a stream outlives a re-render.
  std::shared_ptr<const Score> score_;
};

}  // namespace engine
