// Feeds one replay file to the reader. The data version is taken from the input
// itself, so the fuzzer gets past that check to the frames and their events.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/host/ReplayFile.h"

namespace {
std::filesystem::path file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file = fuzz::ScratchFolder("replays") / "input.replay";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteBytes(file, data, size);
  uint64_t version = 0;
  // The version sits after the 8-byte magic and the 4-byte format, little-endian.
  for (size_t i = 0; i < 8 && 12 + i < size; ++i) version |= uint64_t(data[12 + i]) << (8 * i);
  std::string error;
  if (auto replay = engine::LoadReplay(file, version, &error)) {
    for (const auto& [name, contents] : replay->dataFiles)
      if (!engine::IsPlainFileName(name)) __builtin_trap();  // a name that could leave the data folder
  } else if (error.empty()) {
    __builtin_trap();  // a refusal must say why
  }
  return 0;
}
