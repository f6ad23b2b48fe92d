// Headless engine fixture: a fresh engine and scene, a seeded random source, a
// temporary data folder, and time driven in fixed 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace testing_support {

/// Records every log line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(const std::string& line) const;
  size_t Count(const std::string& line) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Runs frames of 1/60 s for `seconds` of real time (at least one frame).
  void Tick(float seconds = 1.f / 60.f);
  /// Runs exactly `n` frames of 1/60 s.
  void Frames(int n);

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  std::filesystem::path dataDir;
};

}  // namespace testing_support
