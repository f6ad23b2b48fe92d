// render_sound: renders sound assets to WAV files so developers can audition
// them, and measures each one so a broken or harsh sound shows without
// listening: length, peak, loudness, DC, clipping, clicks, spectrum.
//
//   render_sound [-o OUTDIR] [--repeat N] assets/sounds/hit_body_1.json assets/music/arena_theme.json ...
//
// A looping clip is written as the intro plus its loop body N times (default 2),
// so the seam can be heard. The exit code is 1 when a file fails to load or a
// measurement is out of bounds (clipping, DC, a click at the end, silence).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "SoundStats.h"
#include "platform/audio/SoundAssets.h"
#include "platform/audio/SynthMusic.h"
#include "platform/audio/WavFile.h"

namespace {

constexpr const char* kUsage = "usage: render_sound [-o OUTDIR] [--repeat N] SOUND.json...\n";

// Intro, then the loop body `repeat` times: what a player hears from a looping source.
std::vector<float> Unrolled(const engine::AudioClip& clip, int repeat) {
  std::vector<float> out(clip.Samples().begin(), clip.Samples().begin() + clip.LoopEndSample());
  for (int i = 1; i < repeat; ++i)
    out.insert(out.end(), clip.Samples().begin() + clip.LoopStartSample(),
               clip.Samples().begin() + clip.LoopEndSample());
  return out;
}

std::vector<std::string> Complaints(const engine::AudioClip& clip, const render_sound::SoundStats& st, bool looping) {
  std::vector<std::string> out;
  if (st.peak < 0.05f) out.push_back("nearly silent");
  if (st.clipped > 0) out.push_back(std::to_string(st.clipped) + " clipped samples");
  if (std::abs(st.dc) > 0.01f) out.push_back("DC offset");
  if (!looping && st.endLevel > 0.02f) out.push_back("ends in a click");
  if (st.startLevel > 0.1f) out.push_back("starts in a click");
  if (looping) {
    const float seam =
        std::abs(clip.Samples()[size_t(clip.LoopEndSample() - 1)] - clip.Samples()[size_t(clip.LoopStartSample())]);
    if (seam > 0.1f) out.push_back("loop seam jumps by " + std::to_string(seam));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = ".";
  int repeat = 2;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "--out") && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "-h" || arg == "--help") {
      std::printf("%s", kUsage);
      return 0;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  int failures = 0;
  for (const auto& file : files) {
    auto clip = engine::LoadSoundAsset(file, file.stem().string());
    // The game streams a song; auditioning it wants the whole of it.
    if (auto* music = dynamic_cast<engine::SynthMusic*>(clip.get())) {
      engine::synth::Problems ignored;  // logged when it loaded
      music->Synthesise(ignored);
    }
    if (!clip || clip->Samples().empty()) {
      std::fprintf(stderr, "%s: did not load\n", file.string().c_str());
      ++failures;
      continue;
    }
    const bool looping = clip->loopEnd > 0 || clip->loopStart > 0;
    const auto st = render_sound::Measure(clip->Samples(), clip->frequency);
    const auto samples = looping ? Unrolled(*clip, repeat) : clip->Samples();
    const auto out = outDir / (file.stem().string() + ".wav");
    std::string error;
    if (!engine::WriteWav(out, samples.data(), samples.size(), 1, clip->frequency, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf(
        "%-16s %6.3f s  peak %.2f  rms %.3f  dc %+.4f  loudest at %.2f s  centroid %5.0f Hz  "
        "bands <150:%2.0f%% <600:%2.0f%% <2.5k:%2.0f%% <8k:%2.0f%% >8k:%2.0f%%",
        file.stem().string().c_str(), st.seconds, st.peak, st.rms, st.dc, st.peakTime, st.centroid, 100 * st.bands[0],
        100 * st.bands[1], 100 * st.bands[2], 100 * st.bands[3], 100 * st.bands[4]);
    if (looping) std::printf("  loop %.2f..%.2f s", clip->loopStartTime(), clip->loopEndTime());
    std::printf("\n");
    for (const std::string& complaint : Complaints(*clip, st, looping)) {
      std::printf("  ! %s\n", complaint.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
