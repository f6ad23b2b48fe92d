// The bot's level line and its slow-frame line: the soak reads them field by
// field, so the fields keep their names and order and new ones come last.
#include <gtest/gtest.h>

#include "autoplay/LevelReport.h"

namespace {

using engine::FrameSection;

TEST(LevelReportLine, KeepsEveryFieldInOrderWithTheCpuFiguresLast) {
  game::LevelReport r;
  r.attempt = 3;
  r.level = 2;
  r.outcome = "won";
  // Precision differs by field: seconds round to two decimals (61.256 gives 61.26), milliseconds
  // to three (0.8123 gives 0.812) and megabytes to one (55.66 gives 55.7).
  r.seconds = 61.256f;
  r.damage = 4;
  r.coins = 12;
  // Listed grunt first, yet the line prints brute:1 before grunt:5, so kills come out in name
  // order rather than in the order given here.
  r.kills = {{"grunt", 5}, {"brute", 1}};
  r.meanMs = 0.8123;
  r.worstMs = 21.5;
  r.slowFrames = 2;
  r.memoryMb = 50.04;
  r.peakMemoryMb = 55.66;
  r.worstCpuMs = 3.25;
  r.slowCpuFrames = 0;
  EXPECT_EQ(game::FormatLevelReport(r),
            "autoplay level: attempt=3 level=2 outcome=won seconds=61.26 damage=4 coins=12 kills=brute:1,grunt:5 "
            "mean_ms=0.812 worst_ms=21.500 slow_frames=2 memory_mb=50.0 peak_mb=55.7 worst_cpu_ms=3.250 "
            "slow_cpu_frames=0");
  // Without kills the field holds a dash instead of dropping out, which keeps the field count
  // stable for a reader that splits on spaces.
  r.kills.clear();
  EXPECT_NE(game::FormatLevelReport(r).find(" kills=- "), std::string::npos);
}

game::SlowFrame Frame(double wall, double cpu) {
  game::SlowFrame f;
  f.level = 4;
  f.frame = 1234;
  f.wallMs = wall;
  f.cpuMs = cpu;
  f.switches = {1, 7};
  return f;
}

void Set(game::SlowFrame& f, FrameSection s, double cpu, double wall) {
  f.sections.cpuMs[size_t(s)] = cpu;
  f.sections.wallMs[size_t(s)] = wall;
}

TEST(SlowFrameLine, NamesTheHeaviestSectionsAndWhereTheThreadWaited) {
  game::SlowFrame f = Frame(22.14, 3.21);
  Set(f, FrameSection::PollInput, 0.2, 0.2);
  Set(f, FrameSection::FixedStep, 1.1, 1.2);
  // The wait is wall minus CPU time: Render gives 15.9 - 0.9 = 15.0, which beats Update's 3.4 -
  // 0.4 = 3.0, so Render alone is named after waited=. Sections are ordered by CPU time, and
  // PollInput's 0.2 ms does not make the line.
  Set(f, FrameSection::Render, 0.9, 15.9);
  Set(f, FrameSection::Update, 0.4, 3.4);
  EXPECT_EQ(game::FormatSlowFrame(f),
            "autoplay slow frame: level=4 frame=1234 wall_ms=22.1 cpu_ms=3.2 blocked=1 preempted=7 FixedStep=1.1 "
            "Render=0.9 Update=0.4 waited=Render:15.0");
}

TEST(SlowFrameLine, LeavesOutIdleSectionsAndWaitsUnderAMillisecond) {
  game::SlowFrame f = Frame(18.0, 17.5);
  f.level = 0;  // between levels: a scene load's held frame
  // 17.9 - 17.0 leaves a wait of 0.9 ms, just under the one millisecond limit, so the line ends
  // without a waited field.
  Set(f, FrameSection::Held, 17.0, 17.9);
  EXPECT_EQ(game::FormatSlowFrame(f),
            "autoplay slow frame: level=0 frame=1234 wall_ms=18.0 cpu_ms=17.5 blocked=1 preempted=7 Held=17.0");
}

}  // namespace
