#include "platform/audio/SynthMusic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <tuple>

#include "platform/audio/SynthVoice.h"

namespace engine {
namespace {

using nlohmann::json;

struct Note {
  int start = 0;
  int steps = 1;
  std::vector<float> frequencies;  // empty: a hit at the root
  float velocity = 1.f;
};

// Reads one track's steps into notes; bad tokens are reported and rest.
std::vector<Note> ReadNotes(const std::vector<std::string>& tokens, int songSteps, const std::string& where,
                            synth::Problems& problems) {
  std::vector<Note> notes;
  bool holding = false;
  for (int step = 0; step < songSteps; ++step) {
    const std::string& token = tokens[size_t(step) % tokens.size()];
    if (token == "-") {
      if (holding) ++notes.back().steps;
      continue;
    }
    holding = false;
    if (token == ".") continue;
    Note note;
    note.start = step;
    std::string body = token;
    if (auto colon = token.find(':'); colon != std::string::npos) {
      body = token.substr(0, colon);
      char* end = nullptr;
      const std::string v = token.substr(colon + 1);
      note.velocity = std::strtof(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !std::isfinite(note.velocity)) {
        if (step < int(tokens.size())) problems.push_back(where + ": bad velocity in \"" + token + "\"");
        note.velocity = 1.f;
      }
      note.velocity = std::clamp(note.velocity, 0.f, 1.f);
    }
    if (body == "x") {
      note.velocity *= 0.7f;
    } else if (body != "X") {
      size_t from = 0;
      bool ok = true;
      while (from <= body.size()) {
        size_t plus = body.find('+', from);
        if (plus == std::string::npos) plus = body.size();
        const float f = synth::NoteFrequency(body.data() + from, plus - from);
        if (f <= 0)
          ok = false;
        else
          note.frequencies.push_back(f);
        from = plus + 1;
      }
      if (!ok) {
        // Reported once, on the sequence's first pass.
        if (step < int(tokens.size()))
          problems.push_back(where + ": \"" + token + "\" is not a note, chord, x, X, - or .");
        continue;
      }
    }
    notes.push_back(std::move(note));
    holding = true;
  }
  return notes;
}

std::vector<std::string> Tokens(const std::string& pattern) {
  std::vector<std::string> out;
  std::istringstream in(pattern);
  for (std::string t; in >> t;)
    if (t != "|") out.push_back(t);
  return out;
}

struct Prepared {
  const SynthMusic::Instrument* instrument;
  float gain;
  std::vector<std::string> tokens;
  std::string where;
};

// The tracks that can play, with their steps, and the song's length in steps.
int Arrange(const SynthMusic& song, std::vector<Prepared>& prepared, synth::Problems& problems) {
  int longest = 0;
  for (size_t i = 0; i < song.tracks.size(); ++i) {
    const SynthMusic::Track& track = song.tracks[i];
    const std::string where = "tracks[" + std::to_string(i) + "]";
    auto inst = song.instruments.find(track.instrument);
    if (inst == song.instruments.end()) {
      problems.push_back(where + ".instrument: no instrument named \"" + track.instrument + "\"");
      continue;
    }
    Prepared p{&inst->second, track.gain, {}, where};
    for (const std::string& name : track.sequence) {
      auto pat = track.patterns.find(name);
      if (pat == track.patterns.end()) {
        problems.push_back(where + ".sequence: no pattern named \"" + name + "\"");
        continue;
      }
      for (auto& t : Tokens(pat->second)) p.tokens.push_back(t);
    }
    if (p.tokens.empty()) continue;
    longest = std::max(longest, int(p.tokens.size()));
    prepared.push_back(std::move(p));
  }
  const int songSteps = song.bars > 0 ? song.bars * song.stepsPerBeat * song.beatsPerBar : longest;
  return std::min(songSteps, int(synth::kMaxSeconds / double(song.secondsPerStep())));
}

}  // namespace

std::unique_ptr<SynthMusic> SynthMusic::FromJson(const json& j, const std::string& id, synth::Problems& p) {
  auto music = CreateAsset<SynthMusic>(id);
  if (!j.is_object()) {
    p.push_back("music: expected an object");
    return music;
  }
  synth::ReportUnknownKeys(j,
                           {"type", "description", "tempo", "stepsPerBeat", "beatsPerBar", "bars", "loopStartBar",
                            "instruments", "tracks", "echo", "gain", "normalize"},
                           p, "");
  if (auto it = j.find("description"); it != j.end() && it->is_string()) music->description = *it;
  synth::ReadFloat(j, "tempo", music->tempo, p, "");
  auto readInt = [&](const char* key, int& value, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
      p.push_back(std::string(key) + ": expected a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
    else
      value = int(it->get<int64_t>());
  };
  readInt("stepsPerBeat", music->stepsPerBeat, 1, 16);
  readInt("beatsPerBar", music->beatsPerBar, 1, 16);
  readInt("bars", music->bars, 0, 512);
  readInt("loopStartBar", music->loopStartBar, 0, 512);
  if (music->tempo < 20.f || music->tempo > 400.f) {
    p.push_back("tempo: expected 20 to 400 beats per minute");
    music->tempo = 120.f;
  }
  synth::ReadFloat(j, "gain", music->gain, p, "");
  synth::ReadFloat(j, "normalize", music->normalize, p, "");
  if (auto it = j.find("echo"); it != j.end()) {
    if (!it->is_object()) {
      p.push_back("echo: expected an object");
    } else {
      synth::ReportUnknownKeys(*it, {"delay", "feedback", "mix"}, p, "echo");
      synth::ReadFloat(*it, "delay", music->echo.delay, p, "echo");
      synth::ReadFloat(*it, "feedback", music->echo.feedback, p, "echo");
      synth::ReadFloat(*it, "mix", music->echo.mix, p, "echo");
    }
  }

  if (auto it = j.find("instruments"); it != j.end() && it->is_object()) {
    for (auto inst = it->begin(); inst != it->end(); ++inst) {
      const std::string at = "instruments." + inst.key();
      Instrument instrument;
      synth::PatchFromJson(inst.value(), instrument.patch, p, at, {"root", "gate"});
      if (!inst.value().is_object()) continue;
      if (auto r = inst.value().find("root"); r != inst.value().end()) {
        const std::string name = r->is_string() ? r->get<std::string>() : "";
        if (float f = synth::NoteFrequency(name.data(), name.size()); f > 0)
          instrument.root = f;
        else
          p.push_back(at + ".root: expected a note name such as \"A4\"");
      }
      synth::ReadBool(inst.value(), "gate", instrument.gate, p, at);
      music->instruments[inst.key()] = std::move(instrument);
    }
  } else {
    p.push_back("instruments: expected an object of named instruments");
  }

  if (auto it = j.find("tracks"); it != j.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      const json& t = (*it)[i];
      const std::string at = "tracks[" + std::to_string(i) + "]";
      if (!t.is_object()) {
        p.push_back(at + ": expected an object");
        continue;
      }
      synth::ReportUnknownKeys(t, {"instrument", "gain", "patterns", "sequence"}, p, at);
      Track track;
      if (auto in = t.find("instrument"); in != t.end() && in->is_string()) track.instrument = *in;
      synth::ReadFloat(t, "gain", track.gain, p, at);
      if (auto ps = t.find("patterns"); ps != t.end() && ps->is_object()) {
        for (auto pat = ps->begin(); pat != ps->end(); ++pat) {
          if (pat.value().is_string())
            track.patterns[pat.key()] = pat.value().get<std::string>();
          else
            p.push_back(at + ".patterns." + pat.key() + ": expected a string of steps");
        }
      } else {
        p.push_back(at + ".patterns: expected an object of named patterns");
      }
      if (auto seq = t.find("sequence"); seq != t.end() && seq->is_array()) {
        for (auto& name : *seq)
          if (name.is_string())
            track.sequence.push_back(name);
          else
            p.push_back(at + ".sequence: expected pattern names");
      } else if (track.patterns.size() == 1) {
        track.sequence.push_back(track.patterns.begin()->first);
      } else {
        p.push_back(at + ".sequence: expected a list of pattern names");
      }
      music->tracks.push_back(std::move(track));
    }
  } else {
    p.push_back("tracks: expected a list of tracks");
  }
  music->Check(p);
  music->OnLoaded();
  return music;
}

SynthMusic::~SynthMusic() { CancelDeferred(); }

// What a stream needs to play the song: when each note starts and how it is
// played, each instrument's echo and gain, and the song's own processing.
struct SynthMusic::Score {
  // An instrument's notes are mixed together, then through its echo and gain.
  // The score keeps its own copy of the patch: a stream may outlive the song.
  struct Bus {
    synth::Patch patch;
    synth::Echo echo;
    float gain;
  };
  struct Event {
    int64_t start;   // sample of the song the note starts on
    int64_t length;  // samples it sounds
    uint32_t bus;
    uint32_t note;  // the same for every event that plays the same sound
    float ratio, gate, velocity;
    float gain;  // the track's
  };
  std::vector<Bus> buses;
  std::vector<Event> events;  // by start
  size_t firstLoopEvent = 0;  // the first event at or after the loop start
  int64_t end = 0, loopStart = 0;
  int64_t longestNote = 0;
  size_t mostLayers = 0;
  int rate = 44100;
  synth::Echo echo;
  float gain = 1.f;
  float level = 1.f;  // the normalisation, found by playing the song through once
  size_t mostVoices = 16;
  uint32_t distinctNotes = 0;

  int64_t loopLength() const { return end - loopStart; }
};

namespace {

// Every distinct note rendered whole: a play-through that looks at the whole
// song (finding its level, rendering it whole) copies notes instead of making
// each again. Streams that play hold none of this.
using NoteCache = std::vector<std::vector<float>>;

// Plays a score from any sample on, rendering each note as it sounds. The
// timeline runs on past the song's end into loop passes: the loop body's notes
// come again one loop length later each pass, so notes that ring past the end
// sound over the next pass's start. On the first pass the body also hears the
// previous pass's tails, as every later pass does, so all passes sound alike.
class MusicStream final : public ClipStream {
 public:
  MusicStream(std::shared_ptr<const SynthMusic::Score> score, int64_t startSample, const NoteCache* notes = nullptr)
      : score_(std::move(score)), s_(*score_), notes_(notes) {
    time_ = std::clamp<int64_t>(startSample, 0, s_.end);
    voices_.resize(s_.mostVoices + 8);
    for (Voice& v : voices_) v.note.Reserve(s_.mostLayers);
    buses_.resize(s_.buses.size());
    for (size_t b = 0; b < buses_.size(); ++b) buses_[b].echo.Start(s_.buses[b].echo, s_.rate);
    echo_.Start(s_.echo, s_.rate);
    dcPole_ = 1.f - 2.f * std::numbers::pi_v<float> * 12.f / float(s_.rate);
    const int64_t L = s_.loopLength();
    // Tails of earlier passes, heard from the loop start on.
    if (L > 0)
      for (int64_t back = 1; back * L <= s_.longestNote + L; ++back)
        for (size_t e = s_.firstLoopEvent; e < s_.events.size(); ++e) {
          const auto& ev = s_.events[e];
          const int64_t start = ev.start - back * L;
          if (start + ev.length > std::max(time_, s_.loopStart)) Admit(e, start, std::max(time_, s_.loopStart));
        }
    // Notes already sounding at the start.
    for (next_ = 0; next_ < s_.events.size() && s_.events[next_].start < time_; ++next_) {
      const auto& ev = s_.events[next_];
      if (ev.start + ev.length > time_) Admit(next_, ev.start, time_);
    }
    WrapPass();
  }

  size_t Read(float* out, size_t count, bool loop) override {
    const int64_t L = s_.loopLength();
    if (!loop || L <= 0) {
      const int64_t passEnd = time_ < s_.end || L <= 0 ? s_.end : s_.loopStart + ((time_ - s_.loopStart) / L + 1) * L;
      count = size_t(std::clamp<int64_t>(passEnd - time_, 0, int64_t(count)));
    }
    for (size_t done = 0; done < count;) {
      const size_t n = std::min(count - done, kBlock);
      MixBlock(out + done, n);
      done += n;
    }
    return count;
  }

  int64_t position() const override {
    const int64_t L = s_.loopLength();
    return time_ < s_.end || L <= 0 ? time_ : s_.loopStart + (time_ - s_.loopStart) % L;
  }

  /// The loudest sample before the normalisation, and the most notes at once.
  float rawPeak() const { return raw_; }
  size_t mostVoices() const { return mostVoices_; }

 private:
  static constexpr size_t kBlock = 1024;
  struct Voice {
    synth::NoteVoice note;
    const std::vector<float>* rendered = nullptr;  // when played from the note cache
    int64_t start = 0, heardFrom = 0, at = 0, length = 0;
    uint32_t bus = 0;
    float gain = 1.f;
    // Adds the next `n` samples times `gain` into `out`.
    void Mix(float* out, size_t n, float times) {
      if (rendered) {
        for (size_t i = 0; i < n; ++i) out[i] += (*rendered)[size_t(at) + i] * times;
      } else {
        note.Mix(out, n, times);
      }
      at += int64_t(n);
    }
  };
  struct BusState {
    float mix[kBlock];
    synth::EchoLine echo;
  };

  // Starts the note of event `e` at `start` on the timeline, heard from `heardFrom`.
  void Admit(size_t e, int64_t start, int64_t heardFrom) {
    const auto& ev = s_.events[e];
    if (live_ == voices_.size()) {
      voices_.emplace_back();  // more at once than the song's first play-through had
      voices_.back().note.Reserve(s_.mostLayers);
    }
    Voice& v = voices_[live_++];
    v.rendered = notes_ ? &(*notes_)[ev.note] : nullptr;
    if (!v.rendered) v.note.Start(s_.buses[ev.bus].patch, ev.ratio, ev.gate, ev.velocity, s_.rate);
    v.length = ev.length;
    v.at = 0;
    v.start = start;
    v.heardFrom = heardFrom;
    v.bus = ev.bus;
    v.gain = ev.gain;
    mostVoices_ = std::max(mostVoices_, live_);
  }

  void MixBlock(float* out, size_t n) {
    const int64_t a = time_, b = time_ + int64_t(n);
    for (int64_t start; (start = NextStart()) < b; Advance()) Admit(next_, start, start);
    for (BusState& bus : buses_) std::fill(bus.mix, bus.mix + n, 0.f);
    for (size_t i = live_; i-- > 0;) {
      Voice& v = voices_[i];
      const int64_t noteEnd = v.start + v.length;
      for (int64_t t = v.start + v.at; t < std::min(b, noteEnd); t = v.start + v.at) {
        // Before the piece, or not yet heard: made (a note's sound depends on all
        // it made before) but not kept.
        const int64_t quietUntil = std::max(a, v.heardFrom);
        if (t < quietUntil) {
          const size_t skip = size_t(std::min<int64_t>({quietUntil - t, noteEnd - t, int64_t(kBlock)}));
          if (v.rendered) {
            v.at += int64_t(skip);
            continue;
          }
          std::fill(discard_, discard_ + skip, 0.f);
          v.Mix(discard_, skip, 0.f);
          continue;
        }
        v.Mix(buses_[v.bus].mix + (t - a), size_t(std::min(b, noteEnd) - t), v.gain);
      }
      if (noteEnd <= b) std::swap(v, voices_[--live_]);
    }
    std::fill(out, out + n, 0.f);
    for (size_t bi = 0; bi < buses_.size(); ++bi) {
      BusState& bus = buses_[bi];
      const float gain = s_.buses[bi].gain;
      for (size_t i = 0; i < n; ++i) out[i] += bus.echo.Process(bus.mix[i]) * gain;
    }
    for (size_t i = 0; i < n; ++i) {
      const float x = echo_.Process(out[i]) * s_.gain;
      // A gentle high-pass near 12 Hz takes out any DC.
      const float y = x - dcIn_ + dcPole_ * dcOut_;
      dcIn_ = x;
      dcOut_ = y;
      raw_ = std::max(raw_, std::abs(y));
      const float level = y * s_.level;
      out[i] = std::clamp(std::isfinite(level) ? level : 0.f, -1.f, 1.f);
    }
    time_ = b;
  }

  // The next note's start on the timeline: the song's notes, then the loop
  // body's again for every pass.
  int64_t NextStart() const {
    if (next_ >= s_.events.size()) return INT64_MAX;
    return s_.events[next_].start + pass_ * s_.loopLength();
  }
  void Advance() {
    ++next_;
    WrapPass();
  }
  // Past the song's last note, the next is the loop body's first on the next pass.
  void WrapPass() {
    if (next_ < s_.events.size() || s_.loopLength() <= 0 || s_.firstLoopEvent >= s_.events.size()) return;
    ++pass_;
    next_ = s_.firstLoopEvent;
  }

  std::shared_ptr<const SynthMusic::Score> score_;
  const SynthMusic::Score& s_;
  const NoteCache* notes_;
  int64_t time_ = 0;
  size_t next_ = 0;
  int64_t pass_ = 0;
  std::vector<Voice> voices_;  // the first live_ are sounding
  size_t live_ = 0;
  std::vector<BusState> buses_;
  synth::EchoLine echo_;
  float discard_[kBlock];
  float dcPole_ = 1, dcIn_ = 0, dcOut_ = 0, raw_ = 0;
  size_t mostVoices_ = 0;
};

NoteCache RenderNotes(const SynthMusic::Score& score) {
  NoteCache notes(score.distinctNotes);
  synth::NoteVoice voice;
  for (const auto& ev : score.events) {
    std::vector<float>& note = notes[ev.note];
    if (!note.empty() || ev.length == 0) continue;
    voice.Start(score.buses[ev.bus].patch, ev.ratio, ev.gate, ev.velocity, score.rate);
    note.assign(size_t(ev.length), 0.f);
    voice.Mix(note.data(), note.size(), 1.f);
  }
  return notes;
}

// The song as a whole clip: the intro from the first pass, the body from the
// second, which is what every later pass repeats.
std::vector<float> WholeSong(const std::shared_ptr<const SynthMusic::Score>& score) {
  const NoteCache notes = RenderNotes(*score);
  MusicStream stream(score, 0, &notes);
  const auto& s = *score;
  std::vector<float> first(size_t(s.end)), second(size_t(s.loopLength()));
  stream.Read(first.data(), first.size(), true);
  stream.Read(second.data(), second.size(), true);
  std::copy(second.begin(), second.end(), first.begin() + s.loopStart);
  return first;
}

}  // namespace

void SynthMusic::Synthesise(synth::Problems& problems) {
  auto score = Prepare(problems, true);
  SetSamples(WholeSong(score), frequency);
  loopStart = score->loopStart;
  loopEnd = score->end;
  score_.reset();
}

void SynthMusic::Check(synth::Problems& problems) const { Prepare(problems, false); }

void SynthMusic::OnLoaded() {
  synth::Problems ignored;  // reported by Check
  std::vector<Prepared> prepared;
  const Bounds bounds = BoundsOf(Arrange(*this, prepared, ignored));
  // The song streams: its length and loop are known now, its score is made on the worker.
  streamLength_ = bounds.end;
  loopStart = bounds.loopStart;
  loopEnd = bounds.end;
  DeferSamples(0);
}

void SynthMusic::RenderDeferred() {
  synth::Problems ignored;  // reported by Check when the song loaded
  score_ = Prepare(ignored, true);
}

std::unique_ptr<ClipStream> SynthMusic::OpenReadyStream(int64_t startSample) const {
  if (!score_) return nullptr;
  return std::make_unique<MusicStream>(score_, startSample);
}

size_t SynthMusic::heldBytes() const {
  if (!score_) return 0;
  size_t bytes = sizeof(Score) + score_->events.size() * sizeof(Score::Event);
  for (const Score::Bus& bus : score_->buses) bytes += sizeof(bus) + bus.patch.layers.size() * sizeof(synth::Layer);
  return bytes;
}

SynthMusic::Bounds SynthMusic::BoundsOf(int songSteps) const {
  const double stepSeconds = secondsPerStep();
  const int stepsPerBar = stepsPerBeat * beatsPerBar;
  Bounds b;
  b.end = int64_t(double(songSteps) * stepSeconds * frequency);
  b.loopStart =
      std::min(b.end, int64_t(double(std::min(loopStartBar * stepsPerBar, songSteps)) * stepSeconds * frequency));
  // A body of nothing loops the whole song.
  if (b.loopStart >= b.end) b.loopStart = 0;
  return b;
}

std::shared_ptr<const SynthMusic::Score> SynthMusic::Prepare(synth::Problems& problems, bool render) const {
  const int rate = frequency;
  const double stepSeconds = secondsPerStep();
  std::vector<Prepared> prepared;
  const int songSteps = Arrange(*this, prepared, problems);

  if (!render) {
    for (const Prepared& track : prepared) ReadNotes(track.tokens, songSteps, track.where, problems);
    return nullptr;
  }
  auto score = std::make_shared<Score>();
  score->rate = rate;
  score->echo = echo;
  score->gain = std::isfinite(gain) ? gain : 1.f;
  const Bounds bounds = BoundsOf(songSteps);
  score->end = bounds.end;
  score->loopStart = bounds.loopStart;
  std::map<const Instrument*, uint32_t> buses;
  std::map<std::tuple<uint32_t, float, float, float>, uint32_t> distinct;
  synth::NoteVoice measure;
  for (const Prepared& track : prepared) {
    auto [bus, fresh] = buses.try_emplace(track.instrument, uint32_t(score->buses.size()));
    if (fresh) {
      const synth::Patch& patch = track.instrument->patch;
      score->buses.push_back({patch, patch.echo, std::isfinite(patch.gain) ? patch.gain : 1.f});
      score->mostLayers = std::max(score->mostLayers, patch.layers.size());
    }
    for (const Note& note : ReadNotes(track.tokens, songSteps, track.where, problems)) {
      const int64_t offset = int64_t(double(note.start) * stepSeconds * rate);
      if (offset >= score->end) continue;
      const float gate = track.instrument->gate ? float(note.steps * stepSeconds) : -1.f;
      std::vector<float> pitches = note.frequencies;
      if (pitches.empty()) pitches.push_back(track.instrument->root);
      for (float f : pitches) {
        const float ratio = f / track.instrument->root;
        measure.Start(track.instrument->patch, ratio, gate, note.velocity, rate);
        score->longestNote = std::max(score->longestNote, measure.length());
        const auto id = distinct.try_emplace({bus->second, ratio, gate, note.velocity}, uint32_t(distinct.size()));
        score->events.push_back(
            {offset, measure.length(), bus->second, id.first->second, ratio, gate, note.velocity, track.gain});
      }
    }
  }
  std::stable_sort(score->events.begin(), score->events.end(),
                   [](const Score::Event& x, const Score::Event& y) { return x.start < y.start; });
  score->firstLoopEvent = size_t(std::lower_bound(score->events.begin(), score->events.end(), score->loopStart,
                                                  [](const Score::Event& e, int64_t t) { return e.start < t; }) -
                                 score->events.begin());
  score->distinctNotes = uint32_t(distinct.size());
  if (score->end <= 0) return score;

  // Played through once at full level, from notes rendered once each: the
  // loudest sample sets the normalisation, and the most notes at once the room
  // each stream keeps for them.
  const NoteCache notes = RenderNotes(*score);
  std::vector<float> piece(4096);
  MusicStream stream(score, 0, &notes);
  for (int64_t left = score->end + score->loopLength(); left > 0; left -= int64_t(piece.size()))
    stream.Read(piece.data(), size_t(std::min<int64_t>(left, int64_t(piece.size()))), true);
  score->mostVoices = stream.mostVoices();
  const float peak = stream.rawPeak();
  if (normalize > 0 && peak > 1e-6f) score->level = std::min(normalize, 1.f) / peak;
  return score;
}

}  // namespace engine
