// render_sound: renders sound assets to WAV files so designers can audition
// them, and prints each one's length, peak and loudness.
//
//   render_sound [-o OUTDIR] assets/sounds/hit_body_1.json assets/music/arena_theme.json ...
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/SoundAssets.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  std::filesystem::path outDir = ".";
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "--out") && i + 1 < argc)
      outDir = argv[++i];
    else if (arg == "-h" || arg == "--help") {
      std::printf("usage: render_sound [-o OUTDIR] SOUND.json...\n");
      return 0;
    } else
      files.emplace_back(arg);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: render_sound [-o OUTDIR] SOUND.json...\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  int failures = 0;
  for (const auto& file : files) {
    auto clip = engine::LoadSoundAsset(file, file.stem().string());
    if (!clip) {
      ++failures;
      continue;
    }
    float peak = 0;
    double sum = 0;
    for (float s : clip->samples) {
      peak = std::max(peak, std::abs(s));
      sum += double(s) * s;
    }
    const double rms = clip->samples.empty() ? 0 : std::sqrt(sum / double(clip->samples.size()));
    const auto out = outDir / (file.stem().string() + ".wav");
    std::string error;
    if (!engine::WriteWav(out, clip->samples.data(), clip->samples.size(), 1, clip->frequency, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf("%s: %.3f s, peak %.3f, rms %.3f, loop %.3f..%.3f s -> %s\n", file.stem().string().c_str(),
                clip->length(), peak, rms, clip->loopStartTime(), clip->loopEndTime(), out.string().c_str());
  }
  return failures ? 1 : 0;
}
