// The soak's memory figures: the peak it reports is never below what is resident,
// even right after a large allocation the kernel's high-water mark has not caught up with.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/ProcessMemory.h"

TEST(ProcessMemoryTest, ThePeakCoversWhatIsResidentNow) {
  std::vector<char> block(64u << 20);
  std::memset(block.data(), 1, block.size());  // touch every page, so it is resident
  const size_t resident = engine::ResidentBytes();
  EXPECT_GE(resident, block.size());
  EXPECT_GE(engine::PeakResidentBytes(), resident);
}
