// The engine's split of a frame: work done in a step of the frame is charged to
// that step and to no other, in normal and held frames, and a frame that is
// still running never shows in the last frame's figures.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/ThreadClock.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kBusyMs = 4.0;

// Spins until the thread has used this much CPU time: the work a section must be charged with.
void BurnCpu(double ms) {
  const double until = ThreadCpuMs() + ms;
  volatile unsigned sink = 0;
  while (ThreadCpuMs() < until) sink = sink + 1;
}

class BusyUpdate : public Component {
 public:
  void Update() override { BurnCpu(kBusyMs); }
};

class BusyFixedUpdate : public Component {
 public:
  void FixedUpdate() override { BurnCpu(kBusyMs); }
};

class FrameTimesTest : public testing_support::EngineTest {
 protected:
  // The busy section holds the work; every other section holds far less.
  void ExpectOnlyBusy(FrameSection busy) {
    const FrameTimes& t = engine.lastFrameTimes();
    EXPECT_GE(t.cpu(busy), kBusyMs) << FrameSectionName(busy);
    EXPECT_GE(t.wall(busy), kBusyMs * 0.9) << FrameSectionName(busy);
    for (int s = 0; s < kFrameSectionCount; ++s)
      if (FrameSection(s) != busy) {
        EXPECT_LT(t.cpu(FrameSection(s)), kBusyMs / 2)
            << FrameSectionName(FrameSection(s)) << " beside " << FrameSectionName(busy);
      }
  }
};

TEST_F(FrameTimesTest, SystemsWorkIsChargedToTheirOwnStep) {
  const struct {
    FramePhase phase;
    FrameSection section;
  } cases[] = {
      {FramePhase::PollInput, FrameSection::PollInput}, {FramePhase::FixedStep, FrameSection::FixedStep},
      {FramePhase::Animate, FrameSection::Animate},     {FramePhase::Render, FrameSection::Render},
      {FramePhase::Audio, FrameSection::Audio},         {FramePhase::EndOfFrame, FrameSection::EndOfFrame},
  };
  for (const auto& c : cases) {
    const int id = engine.AddSystem(c.phase, [] { BurnCpu(kBusyMs); });
    engine.Tick(1.f / 60.f);
    engine.RemoveSystem(id);
    ExpectOnlyBusy(c.section);
  }
}

TEST_F(FrameTimesTest, ComponentsWorkIsChargedToItsStep) {
  GameObject* go = scene->CreateGameObject("busy");
  auto* update = go->AddComponent<BusyUpdate>();
  Frames(2);  // past its first-active step
  ExpectOnlyBusy(FrameSection::Update);
  update->SetEnabled(false);
  go->AddComponent<BusyFixedUpdate>();
  Frames(1);  // its first-active step
  // Not every frame runs a fixed step; the one that does holds the work.
  for (int64_t steps = engine.fixedStepCount(); engine.fixedStepCount() == steps;) Frames(1);
  ExpectOnlyBusy(FrameSection::FixedUpdate);
}

TEST_F(FrameTimesTest, AHeldFrameIsChargedToTheHoldAndTheFrameThatEndsIt) {
  engine.HoldFrames(true);
  int heldSteps = 0;
  engine.AddSystem(FramePhase::Held, [&] {
    BurnCpu(kBusyMs);
    if (++heldSteps == 2) engine.HoldFrames(false);
  });
  engine.Tick(1.f / 60.f);
  ExpectOnlyBusy(FrameSection::Held);
  const int id = engine.AddSystem(FramePhase::EndOfFrame, [] { BurnCpu(kBusyMs); });
  engine.Tick(1.f / 60.f);  // the hold ends: its end-of-frame systems run in the same frame
  EXPECT_GE(engine.lastFrameTimes().cpu(FrameSection::Held), kBusyMs);
  EXPECT_GE(engine.lastFrameTimes().cpu(FrameSection::EndOfFrame), kBusyMs);
  engine.RemoveSystem(id);
}

TEST_F(FrameTimesTest, TheLastFrameIsTheOneBeforeTheFrameRunningNow) {
  engine.Tick(1.f / 60.f);
  int calls = 0;
  double renderSeen = -1;
  engine.AddSystem(FramePhase::PollInput, [&] {
    if (++calls == 2) renderSeen = engine.lastFrameTimes().cpu(FrameSection::Render);
  });
  const int busy = engine.AddSystem(FramePhase::Render, [] { BurnCpu(kBusyMs); });
  engine.Tick(1.f / 60.f);
  engine.RemoveSystem(busy);
  engine.Tick(1.f / 60.f);
  EXPECT_GE(renderSeen, kBusyMs) << "the input step of a frame sees the whole frame before it";
  EXPECT_LT(engine.lastFrameTimes().cpu(FrameSection::Render), kBusyMs / 2);
}

}  // namespace
