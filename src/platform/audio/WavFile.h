// Writing 16-bit PCM WAV files, for auditioning synthesised sounds and mixes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// Writes interleaved samples (-1..1, clamped) with `channels` channels at `sampleRate`.
/// Returns false with `error` set when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const float* samples, size_t sampleCount, int channels, int sampleRate,
              std::string* error = nullptr);

}  // namespace engine
