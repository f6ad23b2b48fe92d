// How much memory the process holds, for runs that watch their own growth.
#pragma once

#include <cstddef>

namespace engine {

/// Bytes of the process resident in memory now (0 where the system does not say).
size_t ResidentBytes();
/// The most bytes the process has had resident at once so far (0 where the system does not say).
size_t PeakResidentBytes();

}  // namespace engine
