#include "platform/core/ProcessMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace engine {

size_t ResidentBytes() {
  // statm's second number is the resident set, in pages.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long size = 0, resident = 0;
  int read = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  long page = sysconf(_SC_PAGESIZE);
  return read == 2 && page > 0 ? size_t(resident) * size_t(page) : 0;
}

size_t PeakResidentBytes() {
  rusage usage{};
  const size_t now = ResidentBytes();
  if (getrusage(RUSAGE_SELF, &usage) != 0) return now;
  // The kernel moves its high-water mark lazily, so it can read below the resident set
  // measured a moment ago; a peak is never below what is resident now.
  return std::max(size_t(usage.ru_maxrss) * 1024, now);  // kilobytes on Linux
}

}  // namespace engine
