// Saves are written off the game's thread; a run that quits straight after
// changing progress still leaves it on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/Nrbf.h"

namespace {

TEST(QuitSaves, ProgressChangedOnTheLastFramesIsOnDiskAfterTheExit) {
  const auto dir = std::filesystem::temp_directory_path() / ("brawler-quit-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string dataDir = dir.string();
  // A first start: the title screen marks the tutorial as begun on its first frame,
  // and the run quits one frame later.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(BRAWLER_BINARY, BRAWLER_BINARY, "--headless", "--scene", "menu", "--seed", "1", "--frames", "2", "--data-dir",
          dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The title screen's progress persister lists the tutorial flag fourth.
  std::ifstream in(dir / "Progress_3.pso", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(engine::DecodeNrbfString(bytes), std::optional<std::string>("{\"Boolean\":true}"));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "a save left half done: " << entry.path();
  std::filesystem::remove_all(dir);
}

}  // namespace
