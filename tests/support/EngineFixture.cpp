/*
 * Puts shared engine state (console logging, time, random seed) into a known condition before a
 * test, then gives it a scene and an empty folder. TearDown drops the scene before the folder.
 * LogCapture works separately, through a listener.
 */
#include "support/EngineFixture.h"

#include <unistd.h>

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/storage/FileWriter.h"

namespace testing_support {

LogCapture::LogCapture() {
  id_ = engine::AddLogListener([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
}
// The listener holds `this`, so it must go before lines_ does.
LogCapture::~LogCapture() { engine::RemoveLogListener(id_); }

bool LogCapture::Contains(const std::string& line) const { return Count(line) > 0; }
size_t LogCapture::Count(const std::string& line) const {
  // Matches whole lines, not substrings.
  return size_t(std::count(lines_.begin(), lines_.end(), line));
}

void EngineTest::SetUp() {
  engine::SetLogToConsole(false);
  engine::Time::Reset();
  engine::Random::InitState(12345);
  scene = engine.SetScene(std::make_unique<engine::Scene>("Test"));
  dataDir = std::filesystem::temp_directory_path() / ("brawler-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
}

void EngineTest::TearDown() {
  engine.SetScene(nullptr);
  engine::file_writer::Flush();  // saves still under way land before their folder goes
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void EngineTest::Tick(float seconds) {
  // Rounds to the nearest frame: 0.1 s gives int(6.5) = 6, and 0 s still runs one.
  int n = std::max(1, int(seconds * 60.f + 0.5f));
  Frames(n);
}

void EngineTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine.Tick(1.f / 60.f);
}

}  // namespace testing_support
