#include "platform/audio/SynthMusic.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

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

void SynthMusic::Synthesise(synth::Problems& problems) {
  Mixed mixed = Mix(problems, true);
  SetSamples(std::move(mixed.samples), frequency);
  loopStart = mixed.loopStart;
  loopEnd = mixed.loopEnd;
}

void SynthMusic::Check(synth::Problems& problems) const { Mix(problems, false); }

void SynthMusic::RenderDeferred() {
  synth::Problems ignored;  // reported by Check when the song loaded
  Mixed mixed = Mix(ignored, true);
  samples = std::move(mixed.samples);
  loopStart = mixed.loopStart;
  loopEnd = mixed.loopEnd;
}

SynthMusic::Mixed SynthMusic::Mix(synth::Problems& problems, bool render) const {
  const int rate = frequency;
  const double stepSeconds = secondsPerStep();
  const int stepsPerBar = stepsPerBeat * beatsPerBar;

  struct Prepared {
    const Instrument* instrument;
    float gain;
    std::vector<std::string> tokens;
    std::string where;
  };
  std::vector<Prepared> prepared;
  int longest = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const Track& track = tracks[i];
    const std::string where = "tracks[" + std::to_string(i) + "]";
    auto inst = instruments.find(track.instrument);
    if (inst == instruments.end()) {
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
  int songSteps = bars > 0 ? bars * stepsPerBar : longest;
  songSteps = std::min(songSteps, int(synth::kMaxSeconds / stepSeconds));

  if (!render) {
    for (const Prepared& track : prepared) ReadNotes(track.tokens, songSteps, track.where, problems);
    return {};
  }
  std::vector<float> mix(size_t(double(songSteps) * stepSeconds * rate), 0.f);
  // Patterns repeat, so most notes are copies of ones already rendered.
  std::map<std::tuple<const Instrument*, float, int, float>, std::vector<float>> rendered;
  for (const Prepared& track : prepared) {
    for (const Note& note : ReadNotes(track.tokens, songSteps, track.where, problems)) {
      const size_t offset = size_t(double(note.start) * stepSeconds * rate);
      const float gate = track.instrument->gate ? float(note.steps * stepSeconds) : -1.f;
      const int heldSteps = track.instrument->gate ? note.steps : 0;
      std::vector<float> pitches = note.frequencies;
      if (pitches.empty()) pitches.push_back(track.instrument->root);
      for (float f : pitches) {
        const float ratio = f / track.instrument->root;
        auto& samples = rendered[{track.instrument, ratio, heldSteps, note.velocity}];
        if (samples.empty()) synth::RenderNote(track.instrument->patch, ratio, gate, note.velocity, rate, samples, 0);
        if (mix.size() < offset + samples.size()) mix.resize(offset + samples.size(), 0.f);
        for (size_t i = 0; i < samples.size(); ++i) mix[offset + i] += samples[i] * track.gain;
      }
    }
  }
  synth::ApplyEcho(echo, rate, mix);

  const size_t end = size_t(double(songSteps) * stepSeconds * rate);
  const size_t start =
      std::min(end, size_t(double(std::min(loopStartBar * stepsPerBar, songSteps)) * stepSeconds * rate));
  if (end > start) {
    // What rings past the end is heard again over the loop's start.
    for (size_t i = end; i < mix.size(); ++i) mix[start + (i - end) % (end - start)] += mix[i];
  }
  mix.resize(end);
  for (float& s : mix) s *= gain;
  synth::RemoveDC(mix, rate);
  if (normalize > 0) synth::Normalize(mix, normalize);
  for (float& s : mix) s = std::clamp(std::isfinite(s) ? s : 0.f, -1.f, 1.f);
  return {std::move(mix), int64_t(start), int64_t(end)};
}

}  // namespace engine
