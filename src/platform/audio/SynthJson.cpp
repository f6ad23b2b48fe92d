/*
 * Walks a parsed JSON object from the top down to fill a Patch: PatchFromJson takes the sound-wide
 * settings and hands each layer entry to ReadLayer, which passes nested objects on to
 * ReadEnvelope, ReadFilter and ReadRatePair. Numbers and flags go through ReadFloat and ReadBool,
 * which write to the caller's struct only once a value has passed their checks. The problem list
 * and a growing path travel down with each call, so a message deep inside a layer still names its
 * exact field. Numbers are checked for type and finiteness, not for range.
 */
#include "platform/audio/SynthJson.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine::synth {
namespace {

using nlohmann::json;

// The empty path stands for the top level, where a leading dot would be wrong: "gain" stays
// "gain", while "layers[1]" and "wave" give "layers[1].wave".
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Each field stands alone: one that is absent or rejected leaves what the caller's Envelope
// already held, and the rest are still read.
void ReadEnvelope(const json& j, Envelope& e, Problems& p, const std::string& path) {
  if (!j.is_object()) {
    p.push_back(path + ": expected an object");
    return;
  }
  ReportUnknownKeys(j, {"attack", "hold", "decay", "sustain", "length", "release", "curve"}, p, path);
  ReadFloat(j, "attack", e.attack, p, path);
  ReadFloat(j, "hold", e.hold, p, path);
  ReadFloat(j, "decay", e.decay, p, path);
  ReadFloat(j, "sustain", e.sustain, p, path);
  ReadFloat(j, "length", e.length, p, path);
  ReadFloat(j, "release", e.release, p, path);
  ReadFloat(j, "curve", e.curve, p, path);
}

void ReadFilter(const json& j, Filter& f, Problems& p, const std::string& path) {
  if (!j.is_object()) {
    p.push_back(path + ": expected an object");
    return;
  }
  ReportUnknownKeys(j, {"type", "cutoff", "cutoffEnd", "resonance", "lfoRate", "lfoDepth", "keyTrack"}, p, path);
  // A name outside the list leaves the type as it came in; it does not fall back to the low-pass
  // that a missing type gets.
  if (auto it = j.find("type"); it != j.end()) {
    const std::string t = it->is_string() ? it->get<std::string>() : "";
    if (t == "lowpass")
      f.type = FilterType::LowPass;
    else if (t == "highpass")
      f.type = FilterType::HighPass;
    else if (t == "bandpass")
      f.type = FilterType::BandPass;
    else if (t == "none")
      f.type = FilterType::None;
    else
      p.push_back(Join(path, "type") + ": expected lowpass, highpass, bandpass or none");
  } else {
    // Giving a filter object is enough to ask for filtering: {"cutoff": 800} alone selects a
    // low-pass.
    f.type = FilterType::LowPass;
  }
  ReadFloat(j, "cutoff", f.cutoff, p, path);
  ReadFloat(j, "cutoffEnd", f.cutoffEnd, p, path);
  ReadFloat(j, "resonance", f.resonance, p, path);
  ReadFloat(j, "lfoRate", f.lfoRate, p, path);
  ReadFloat(j, "lfoDepth", f.lfoDepth, p, path);
  ReadBool(j, "keyTrack", f.keyTrack, p, path);
}

// Reads a nested object into two separate floats of the layer. Either may be left out: {"rate": 5}
// sets the rate and leaves the depth alone.
void ReadRatePair(const json& j, const char* key, float& rate, float& depth, Problems& p, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const std::string at = Join(path, key);
  if (!it->is_object()) {
    p.push_back(at + ": expected an object with rate and depth");
    return;
  }
  ReportUnknownKeys(*it, {"rate", "depth"}, p, at);
  ReadFloat(*it, "rate", rate, p, at);
  ReadFloat(*it, "depth", depth, p, at);
}

void ReadLayer(const json& j, Layer& l, Problems& p, const std::string& path) {
  if (!j.is_object()) {
    p.push_back(path + ": expected an object");
    return;
  }
  ReportUnknownKeys(j,
                    {"wave", "frequency", "note", "sweepTo", "sweepTime", "sweepCurve", "vibrato", "duty", "detune",
                     "delay", "gain", "drive", "tremolo", "envelope", "filter", "fixed", "seed"},
                    p, path);
  if (auto it = j.find("wave"); it != j.end()) {
    const std::string w = it->is_string() ? it->get<std::string>() : "";
    if (w == "sine")
      l.wave = Wave::Sine;
    else if (w == "square")
      l.wave = Wave::Square;
    else if (w == "saw")
      l.wave = Wave::Saw;
    else if (w == "triangle")
      l.wave = Wave::Triangle;
    else if (w == "noise")
      l.wave = Wave::Noise;
    else
      p.push_back(Join(path, "wave") + ": unknown waveform (expected sine, square, saw, triangle or noise)");
  }
  // Has to sit between the wave and the frequency: it needs the wave just read, and an explicit
  // frequency or note below must still be able to replace the 0.
  if (l.wave == Wave::Noise) l.frequency = 0.f;
  ReadFloat(j, "frequency", l.frequency, p, path);
  // Read after "frequency", so a valid note wins when both are given. A note that yields no
  // positive frequency is reported and leaves the earlier value standing.
  if (auto it = j.find("note"); it != j.end()) {
    const std::string n = it->is_string() ? it->get<std::string>() : "";
    if (float f = NoteFrequency(n.data(), n.size()); f > 0)
      l.frequency = f;
    else
      p.push_back(Join(path, "note") + ": expected a note name such as \"A4\" or \"C#3\"");
  }
  ReadFloat(j, "sweepTo", l.sweepTo, p, path);
  ReadFloat(j, "sweepTime", l.sweepTime, p, path);
  if (auto it = j.find("sweepCurve"); it != j.end()) {
    const std::string c = it->is_string() ? it->get<std::string>() : "";
    if (c == "linear")
      l.sweepLinear = true;
    else if (c == "exp")
      l.sweepLinear = false;
    else
      p.push_back(Join(path, "sweepCurve") + ": expected linear or exp");
  }
  ReadRatePair(j, "vibrato", l.vibratoRate, l.vibratoDepth, p, path);
  ReadRatePair(j, "tremolo", l.tremoloRate, l.tremoloDepth, p, path);
  ReadFloat(j, "duty", l.duty, p, path);
  ReadFloat(j, "detune", l.detune, p, path);
  ReadFloat(j, "delay", l.delay, p, path);
  ReadFloat(j, "gain", l.gain, p, path);
  ReadFloat(j, "drive", l.drive, p, path);
  if (auto it = j.find("envelope"); it != j.end()) ReadEnvelope(*it, l.envelope, p, Join(path, "envelope"));
  if (auto it = j.find("filter"); it != j.end()) ReadFilter(*it, l.filter, p, Join(path, "filter"));
  ReadBool(j, "fixed", l.fixed, p, path);
  // Only whole numbers pass, so 3.0 is refused. The value is reduced to its low 32 bits, which
  // makes -1 a usable seed, 4294967295.
  if (auto it = j.find("seed"); it != j.end()) {
    if (it->is_number_integer())
      l.seed = uint32_t(it->get<int64_t>());
    else
      p.push_back(Join(path, "seed") + ": expected an integer");
  }
}

}  // namespace

// Returns true only when `value` was written. False covers both an absent key, which is silent,
// and a rejected one, which adds a problem; integers and fractions are both accepted.
bool ReadFloat(const json& j, const char* key, float& value, Problems& p, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_number()) {
    p.push_back(Join(path, key) + ": expected a number");
    return false;
  }
  const double v = it->get<double>();
  // Tested before the store, so a NaN or infinity never replaces the default.
  if (!std::isfinite(v)) {
    p.push_back(Join(path, key) + ": expected a finite number");
    return false;
  }
  value = float(v);
  return true;
}

// Same contract as ReadFloat. The numbers 0 and 1 do not count as booleans and are reported.
bool ReadBool(const json& j, const char* key, bool& value, Problems& p, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_boolean()) {
    p.push_back(Join(path, key) + ": expected true or false");
    return false;
  }
  value = it->get<bool>();
  return true;
}

// Unknown keys are only reported; reading goes on without them.
void ReportUnknownKeys(const json& j, const std::vector<std::string>& known, Problems& p, const std::string& path) {
  // Asking an iterator for its key throws on anything but an object. Callers report the wrong type
  // themselves.
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      p.push_back(Join(path, it.key()) + ": unknown field");
}

// Layers are appended to those already in `patch`, while the other settings overwrite in place, so
// callers normally pass a fresh Patch.
void PatchFromJson(const json& j, Patch& patch, Problems& p, const std::string& path,
                   const std::vector<std::string>& extraKeys) {
  if (!j.is_object()) {
    p.push_back((path.empty() ? "sound" : path) + ": expected an object");
    return;
  }
  std::vector<std::string> known = {"layers", "filter", "echo", "gain", "normalize", "duration", "loop", "crossfade"};
  // Lets a caller keep its own fields in the same object: SynthMusic adds "root" and "gate" to
  // each instrument this way.
  known.insert(known.end(), extraKeys.begin(), extraKeys.end());
  ReportUnknownKeys(j, known, p, path);
  if (auto it = j.find("layers"); it != j.end()) {
    if (!it->is_array()) {
      p.push_back(Join(path, "layers") + ": expected a list of layers");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        Layer layer;
        // The index is the position in the asset, not in patch.layers, so messages still point to
        // the right entry after an earlier one was dropped.
        ReadLayer((*it)[i], layer, p, Join(path, "layers") + "[" + std::to_string(i) + "]");
        // A layer that is not an object is dropped; one with a bad field keeps its default there.
        if ((*it)[i].is_object()) patch.layers.push_back(layer);
      }
    }
  }
  // Tested on the result, which covers a missing list, an empty one and one whose entries were all
  // dropped. A "layers" value that is not a list therefore gives two messages when the patch
  // started empty.
  if (patch.layers.empty()) p.push_back(Join(path, "layers") + ": a sound needs at least one layer");
  if (auto it = j.find("filter"); it != j.end()) ReadFilter(*it, patch.filter, p, Join(path, "filter"));
  if (auto it = j.find("echo"); it != j.end()) {
    const std::string at = Join(path, "echo");
    if (!it->is_object()) {
      p.push_back(at + ": expected an object");
    } else {
      ReportUnknownKeys(*it, {"delay", "feedback", "mix"}, p, at);
      ReadFloat(*it, "delay", patch.echo.delay, p, at);
      ReadFloat(*it, "feedback", patch.echo.feedback, p, at);
      ReadFloat(*it, "mix", patch.echo.mix, p, at);
    }
  }
  ReadFloat(j, "gain", patch.gain, p, path);
  ReadFloat(j, "normalize", patch.normalize, p, path);
  ReadFloat(j, "duration", patch.duration, p, path);
  ReadBool(j, "loop", patch.loop, p, path);
  ReadFloat(j, "crossfade", patch.crossfade, p, path);
  // Must follow both reads, since it judges the final values: a duration that was absent or
  // rejected counts as whatever the patch held before.
  if (patch.loop && patch.duration <= 0) p.push_back(Join(path, "loop") + ": a looping sound needs a duration");
}

}  // namespace engine::synth
