// What the fuzz targets share: a quiet log and a scratch folder of their own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace fuzz {

/// A fresh folder under the system's temporary folder, unique to this process.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("brawler-fuzz-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::SetLogToConsole(false);
  return dir;
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace fuzz
