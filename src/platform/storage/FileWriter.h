// The writer thread: saves go to disk off the game's thread, so a scene change
// (every persister saves) or a combo hit (the coins are saved) never waits for
// the disk to sync.
//
// What is queued for a file replaces what is still waiting for it: only the newest
// content of each file is written. Every write is atomic (Files.h), so a crash
// mid-save leaves the previous file whole. Anything that reads saved files, or
// must know they are on disk, calls Flush first (a load reads queued content
// through Read, which needs no wait); the program's end flushes too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/Files.h"

namespace engine::file_writer {

/// A group of writes that stops at its first failure, as one save pass does;
/// files of the group written before the failure stay written.
uint64_t NewGroup();

/// Queues `bytes` for `path`, taking them by swap: `bytes` comes back holding a
/// buffer to reuse, so steady saving allocates nothing. `what` names the content
/// in the log line of a failed write ("<path>: cannot save <what> (<why>)").
/// `group` 0 is a write of its own.
void Queue(const std::filesystem::path& path, std::string& bytes, std::string_view what, uint64_t group = 0);
/// The same with names made once by NamesForAtomicWrite (a store that saves often).
void Queue(const AtomicWriteNames& names, std::string& bytes, std::string_view what, uint64_t group = 0);

/// ReadFileLimited, but a file with content still queued reads as that content:
/// a load right after a save sees the save without waiting for the disk.
ReadStatus Read(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string* error = nullptr);

/// Returns once everything queued so far is on disk (or has failed and been logged).
void Flush();

/// Writes that failed since the program started (tests).
int failureCount();

}  // namespace engine::file_writer
