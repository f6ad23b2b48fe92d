// Feeds one preferences file to the store, reads from it and saves it back.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace {
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzz::ScratchFolder("prefs");
  engine::SetPersistentDataPath(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteBytes(folder / engine::PlayerPrefs::kFileName, data, size);
  engine::PlayerPrefs::Reload();
  engine::PlayerPrefs::GetInt("coins");
  engine::PlayerPrefs::SetInt("fuzzed", 1);
  engine::PlayerPrefs::Save();
  return 0;
}
