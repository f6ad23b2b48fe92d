/*
 * Builds the whole WAV image in memory, a 44-byte header and then 16-bit samples, and writes it in
 * one go. Bad arguments are refused before the file is touched.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {
namespace {
void Put32(std::vector<char>& out, uint32_t v) {
  // Shifting out the low byte first gives WAV's little-endian order on any host.
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void Put16(std::vector<char>& out, uint16_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char(v >> 8));
}
}  // namespace

bool WriteWav(const std::filesystem::path& file, const float* samples, size_t count, int channels, int rate,
              std::string* error) {
  // count covers all channels together; the limit leaves room for the header in the 32-bit size
  // fields.
  if (channels < 1 || rate < 1 || count * 2 > 0xffffff00u) {
    if (error) *error = "bad format or too long for a WAV file";
    return false;
  }
  std::vector<char> out;
  out.reserve(44 + count * 2);
  const uint32_t dataBytes = uint32_t(count * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this field: 100 samples make 200 data bytes, so 236.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, uint16_t(channels));
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate * channels * 2));
  Put16(out, uint16_t(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (size_t i = 0; i < count; ++i) {
    // clamp would let NaN through, so non-finite samples become silence.
    const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
    Put16(out, uint16_t(int16_t(std::lround(s * 32767.f))));
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  // A file that failed to open also fails here.
  if (!f.write(out.data(), std::streamsize(out.size()))) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
