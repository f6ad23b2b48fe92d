// A headless run ended by SIGTERM or SIGINT ends its frame, saves as a quit does
// (the persisted assets and the preferences) and exits 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/storage/PlayerPrefs.h"

namespace {

class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheRunSavesAndExitsZero) {
  const int signal = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / ("brawler-signal-" + std::to_string(signal));
  std::filesystem::remove_all(dir);
  const std::string dataDir = dir.string();

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A run far longer than the test: only the signal ends it.
    execl(BRAWLER_BINARY, BRAWLER_BINARY, "--headless", "--scene", "sandbox", "--seed", "2", "--max-seconds", "100000",
          "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Well into the run (the scene is up and frames go by), then the signal.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  ASSERT_EQ(kill(pid, signal), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The sandbox's options persister and the preferences store were written.
  EXPECT_TRUE(std::filesystem::exists(dir / "Options_0.pso"));
  EXPECT_TRUE(std::filesystem::exists(dir / engine::PlayerPrefs::kFileName));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

}  // namespace
