#include "platform/storage/FileWriter.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace engine::file_writer {
namespace {

// One per file ever queued, kept for the program's life so that its names and
// buffers are reused by the next save of the same file.
struct Slot {
  AtomicWriteNames names;
  std::string what;
  std::string queued;   // the newest content, while `pending`
  std::string writing;  // what the thread has in hand
  bool pending = false;
  uint64_t group = 0;
};

class Writer {
 public:
  ~Writer() {
    // The program's end: what is still queued is written before the thread stops.
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Queue(const AtomicWriteNames& names, std::string& bytes, std::string_view what, uint64_t group) {
    {
      std::lock_guard lock(mutex_);
      auto it = slots_.find(names.path);
      if (it == slots_.end()) it = slots_.emplace(names.path, std::make_unique<Slot>(Slot{names, {}, {}, {}})).first;
      Slot& slot = *it->second;
      slot.queued.swap(bytes);
      slot.what.assign(what);
      slot.group = group;
      if (!slot.pending) {
        slot.pending = true;
        order_.push_back(&slot);
      }
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

  void Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return order_.empty() && !inHand_; });
  }

  // The newest content of `path`, when some is still to reach the disk.
  bool Newest(const std::string& path, std::string& out) {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(path);
    if (it == slots_.end()) return false;
    const Slot& slot = *it->second;
    if (slot.pending)
      out = slot.queued;
    else if (inHand_ == &slot)
      out = slot.writing;
    else
      return false;
    return true;
  }

  std::atomic<int> failures{0};

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !order_.empty(); });
      if (order_.empty()) return;  // stopping, and everything is written
      Slot& slot = *order_.front();
      order_.erase(order_.begin());
      slot.pending = false;
      slot.writing.swap(slot.queued);
      inHand_ = &slot;
      const uint64_t group = slot.group;
      lock.unlock();
      // The slot's names never change, and the main thread only touches `queued`.
      std::string error;
      const bool ok = WriteFileAtomic(slot.names, slot.writing, &error);
      lock.lock();
      inHand_ = nullptr;
      if (!ok) {
        failures.fetch_add(1);
        const std::string line = slot.names.path + ": cannot save " + slot.what + " (" + error + ")";
        // The rest of a failed save pass is not written, as if the pass had stopped there.
        if (group != 0)
          for (size_t i = order_.size(); i-- > 0;)
            if (order_[i]->group == group) {
              order_[i]->pending = false;
              order_.erase(order_.begin() + ptrdiff_t(i));
            }
        lock.unlock();
        LogWarning(line);
        lock.lock();
      }
      if (order_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::thread thread_;
  bool stop_ = false;
  std::unordered_map<std::string, std::unique_ptr<Slot>> slots_;
  std::vector<Slot*> order_;  // pending slots, oldest first
  Slot* inHand_ = nullptr;
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

std::atomic<uint64_t> lastGroup{0};

}  // namespace

uint64_t NewGroup() { return lastGroup.fetch_add(1) + 1; }

void Queue(const std::filesystem::path& path, std::string& bytes, std::string_view what, uint64_t group) {
  Queue(NamesForAtomicWrite(path), bytes, what, group);
}

void Queue(const AtomicWriteNames& names, std::string& bytes, std::string_view what, uint64_t group) {
  TheWriter().Queue(names, bytes, what, group);
}

void Flush() { TheWriter().Flush(); }

ReadStatus Read(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string* error) {
  if (TheWriter().Newest(path.string(), out)) {
    if (out.size() <= maxBytes) return ReadStatus::Ok;
    if (error)
      *error =
          "the file has " + std::to_string(out.size()) + " bytes, more than the limit of " + std::to_string(maxBytes);
    return ReadStatus::TooLarge;
  }
  return ReadFileLimited(path, maxBytes, out, error);
}

int failureCount() { return TheWriter().failures.load(); }

}  // namespace engine::file_writer
