// Counts heap allocations by replacing the global operator new. Include in
// exactly one source file of a benchmark program.
#pragma once

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench {
inline std::atomic<long long> allocations{0};

// What still allocates: while `tracingSites` is set, each allocation's call
// stack is kept (the first kSites of them) for PrintSites.
inline constexpr int kSiteDepth = 12, kSites = 8192;
inline void* sites[kSites][kSiteDepth];
inline std::atomic<int> siteCount{0};
inline std::atomic<bool> tracingSites{false};

inline void KeepSite() {
  thread_local bool inside = false;
  if (inside) return;
  const int i = siteCount.fetch_add(1, std::memory_order_relaxed);
  if (i >= kSites) return;
  inside = true;
  std::memset(sites[i], 0, sizeof sites[i]);
  backtrace(sites[i], kSiteDepth);
  inside = false;
}

/// Prints each distinct call stack kept, with how often it allocated, to stderr
/// (addresses as the binary's offsets: `addr2line -f -C -e BINARY` names them).
inline void PrintSites() {
  tracingSites = false;
  const int n = std::min(siteCount.load(), kSites);
  static int seen[kSites];
  static bool counted[kSites];
  for (int i = 0; i < n; ++i) {
    if (counted[i]) continue;
    seen[i] = 1;
    for (int j = i + 1; j < n; ++j)
      if (!counted[j] && std::memcmp(sites[i], sites[j], sizeof sites[i]) == 0) ++seen[i], counted[j] = true;
  }
  for (int i = 0; i < n; ++i) {
    if (counted[i]) continue;
    std::fprintf(stderr, "== %d allocations from\n", seen[i]);
    int depth = 0;
    while (depth < kSiteDepth && sites[i][depth]) ++depth;
    backtrace_symbols_fd(sites[i], depth, 2);
  }
}
}  // namespace bench

void* operator new(std::size_t size) {
  bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench::tracingSites.load(std::memory_order_relaxed)) bench::KeepSite();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
/// Reports allocations per iteration of the loop it watches.
struct AllocScope {
  long long start = allocations.load();
  long long Per(long long iterations) const { return iterations ? (allocations.load() - start) / iterations : 0; }
};
}  // namespace bench
