// Whole-file reads with a size limit, and writes that never leave a half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it
/// over `path`: a crash mid-save leaves the previous file whole. Returns false (with
/// `error` set) when it could not, leaving any previous file untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

/// Reads a whole file of at most `maxBytes`.
ReadStatus ReadFileLimited(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                           std::string* error = nullptr);

}  // namespace engine
