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

/// The names one atomic write uses: the file, its temporary beside it, and their folder.
struct AtomicWriteNames {
  std::string path, temporary, folder;
};
/// Names for writing `path` from this process (a store that saves often keeps them,
/// so that saving allocates nothing).
AtomicWriteNames NamesForAtomicWrite(const std::filesystem::path& path);
/// WriteFileAtomic with names made by NamesForAtomicWrite.
bool WriteFileAtomic(const AtomicWriteNames& names, std::string_view bytes, std::string* error = nullptr);

/// Moves a file that cannot be used to `<path>.bad` so the next save does not replace
/// it, shifting older ones to `.bad.1` ... (the newest kBrokenCopies are kept).
/// Returns the new name, or empty when the file could not be moved.
inline constexpr int kBrokenCopies = 3;
std::filesystem::path KeepBrokenFile(const std::filesystem::path& path);

/// Removes the temporary files of saves in `folder` that a killed process left behind
/// (those of processes still running are left alone). Returns how many it removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

/// Reads a whole file of at most `maxBytes`.
ReadStatus ReadFileLimited(const std::filesystem::path& path, size_t maxBytes, std::string& out,
                           std::string* error = nullptr);

}  // namespace engine
