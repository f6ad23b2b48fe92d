/*
 * Replaces whole files by way of a temporary file and a rename, and reads whole files up to a size
 * limit. Temporary names carry the process id, which the sweep parses back to tell the leftovers
 * of dead processes from files that may still be in use. Unusable files move through a short row
 * of numbered names instead of being overwritten.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>

namespace engine {

namespace {
std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than it was given, so the loop drops what was taken and goes on
    // with the rest. An interrupted call is simply repeated.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// A temporary file is "<name>.tmp<pid>-<n>"; the pid tells whose it is.
std::optional<pid_t> TemporaryFileOwner(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string::npos) return std::nullopt;
  const char* p = name.c_str() + at + 4;
  const char* end = name.c_str() + name.size();
  long pid = 0;
  auto r = std::from_chars(p, end, pid);
  // `a.tmp12-3` gives 12, while `a.tmp12` has no dash and is refused. Ids of zero or below are
  // refused as well, because kill takes those to mean groups of processes.
  if (r.ec != std::errc() || r.ptr == p || r.ptr == end || *r.ptr != '-' || pid <= 0) return std::nullopt;
  unsigned n = 0;
  auto r2 = std::from_chars(r.ptr + 1, end, n);
  // The counter must run to the end of the name, so `a.tmp12-3.old` is not taken for a temporary
  // file.
  if (r2.ec != std::errc() || r2.ptr != end) return std::nullopt;
  return pid_t(pid);
}

std::filesystem::path BrokenCopy(const std::filesystem::path& path, int i) {
  std::filesystem::path p = path;
  p += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
  return p;
}
}  // namespace

std::filesystem::path KeepBrokenFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(BrokenCopy(path, kBrokenCopies - 1), ec);
  // Goes from the oldest copy to the newest so that no rename lands on a copy still to be moved:
  // with three copies, `.bad.2` is removed, `.bad.1` becomes `.bad.2`, then `.bad` becomes
  // `.bad.1`. Gaps in the row only set `ec`, which the final rename sets anew.
  for (int i = kBrokenCopies - 2; i >= 0; --i)
    std::filesystem::rename(BrokenCopy(path, i), BrokenCopy(path, i + 1), ec);
  const auto aside = BrokenCopy(path, 0);
  std::filesystem::rename(path, aside, ec);
  return ec ? std::filesystem::path() : aside;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    auto owner = TemporaryFileOwner(it->path().filename().string());
    if (!owner || *owner == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves it
    // gone; a refusal for lack of permission means it is running, so its file stays.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    if (std::filesystem::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

AtomicWriteNames NamesForAtomicWrite(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = path;
  // The counter keeps two sets of names for the same file apart within one process.
  tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  return {path.string(), tmp.string(), dir.string()};
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  return WriteFileAtomic(NamesForAtomicWrite(path), bytes, error);
}

bool WriteFileAtomic(const AtomicWriteNames& names, std::string_view bytes, std::string* error) {
  const char* tmp = names.temporary.c_str();
  // O_EXCL refuses a name that already exists. Names can still be used again, since each write
  // ends with the temporary renamed or unlinked.
  int fd = ::open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot create " + names.temporary + ": " + ErrnoText();
    return false;
  }
  // The data must be synced before the rename, or a crash could leave the final name on content
  // that never reached the disk.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok && error) *error = "cannot write " + names.temporary + ": " + ErrnoText();
  // close can report a late write error. After an earlier failure its result is ignored, which
  // keeps the first message.
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = "cannot write " + names.temporary + ": " + ErrnoText();
  }
  if (ok && std::rename(tmp, names.path.c_str()) != 0) {
    ok = false;
    if (error) *error = "cannot replace " + names.path + ": " + ErrnoText();
  }
  if (!ok) {
    ::unlink(tmp);
    return false;
  }
  // Make the rename itself durable.
  if (int dfd = ::open(names.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

ReadStatus ReadFileLimited(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ReadStatus::Missing;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    if (error) *error = ec.message();
    return ReadStatus::Failed;
  }
  // Tested before the buffer is sized, so an oversized file is refused without allocating for it.
  if (size > maxBytes) {
    if (error)
      *error = "the file has " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes);
    return ReadStatus::TooLarge;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open it";
    return ReadStatus::Failed;
  }
  out.assign(size_t(size), '\0');
  in.read(out.data(), std::streamsize(size));
  // A file that shrank after its size was taken ends up here.
  if (size_t(in.gcount()) != size) {
    if (error) *error = "cannot read it";
    return ReadStatus::Failed;
  }
  return ReadStatus::Ok;
}

}  // namespace engine
