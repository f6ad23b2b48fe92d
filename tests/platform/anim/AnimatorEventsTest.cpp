// Animation events: when they fire, how often, with what argument, and what
// happens when a receiver changes the animator under them.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"

namespace anim_test {
namespace {

using engine::Vector3;

class AnimatorEvents : public AnimTest {};

TEST_F(AnimatorEvents, NonLoopingClipFiresEachEventOnceIncludingStartAndEnd) {
  auto* clip = MakeClip("attack", 1.f);
  clip->AddEvent(0.f, "PingInt", 0);
  clip->AddEvent(0.5f, "PingInt", 5);
  clip->AddEvent(1.f, "PingInt", 10);
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Attack", clip);
  MakeFighter(ctrl);

  Frames(1);
  EXPECT_EQ(Journal(), std::vector<std::string>{"PingInt:0"}) << "an event at time 0 fires on the first step";
  // At 60 frames a second, 29 frames come to 0.483 s, just short of the event at 0.5 s. Three more
  // reach 0.533 s and cross it.
  Frames(28);
  EXPECT_EQ(JournalCount("PingInt:5"), 0u);
  Frames(3);
  EXPECT_EQ(JournalCount("PingInt:5"), 1u);
  Frames(120);  // long past the end: the clip holds its last frame
  // The event placed exactly at the clip's length has to fire too, and two more seconds of holding
  // the last frame must not repeat it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"PingInt:0", "PingInt:5", "PingInt:10"}));
}

TEST_F(AnimatorEvents, LoopingClipFiresOncePerCrossingEveryLoop) {
  auto* clip = MakeClip("run", 0.5f, true);
  clip->AddEvent(0.f, "PingInt", 0);
  clip->AddEvent(0.25f, "PingInt", 1);
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Run", clip);
  MakeFighter(ctrl);

  // The third mid-loop event would come at 1.25 s, beyond this tick.
  Tick(1.1f);  // loops start at 0, 0.5 and 1.0 s; mid-loop events at 0.25 and 0.75 s
  EXPECT_EQ(JournalCount("PingInt:0"), 3u);
  EXPECT_EQ(JournalCount("PingInt:1"), 2u);
}

TEST_F(AnimatorEvents, LongFrameOverSeveralLoopsFiresEveryCrossing) {
  auto* clip = MakeClip("flicker", 0.1f, true);
  clip->AddEvent(0.05f, "Ping");
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Flicker", clip);
  auto* a = MakeFighter(ctrl);
  // The zero step starts the state, so the next call is one single jump over three whole loops.
  // The fourth crossing, at 0.35 s, stays out of reach.
  a->AdvanceTime(0.f);
  a->AdvanceTime(0.32f);  // crosses 0.05, 0.15 and 0.25 s
  EXPECT_EQ(JournalCount("Ping"), 3u);
}

TEST_F(AnimatorEvents, ArgumentsReachTheNamedMethods) {
  auto* clip = MakeClip("cast", 0.2f);
  // All four share time 0, so the journal also proves that events at the same time fire in the
  // order they were added.
  clip->AddEvent(0.f, "Ping");
  clip->AddEvent(0.f, "PingInt", 7);
  clip->AddEvent(0.f, "PingFloat", 1.5f);
  clip->AddEvent(0.f, "PingVector", Vector3(1, 2, 3));
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Cast", clip);
  MakeFighter(ctrl);
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Ping", "PingInt:7", "PingFloat:1.500000", "PingVector:1,2,3"}));
}

TEST_F(AnimatorEvents, MissingReceiverWarnsOncePerName) {
  auto* clip = MakeClip("loop", 0.1f, true);
  clip->AddEvent(0.f, "NobodyListens");
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Loop", clip);
  testing_support::LogCapture log;
  MakeFighter(ctrl, "A");
  MakeFighter(ctrl, "B");
  // The clip loops about five times for each of the two fighters, so roughly ten misses must
  // produce a single warning.
  Tick(0.5f);
  size_t warnings = 0;
  for (auto& l : log.lines()) warnings += l.find("\"NobodyListens\"") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
}

// Its methods run from inside an event, so they change the very animator that is calling them.
class Replayer : public engine::Component {
 public:
  void SwitchToOther() {
    Journal().push_back("switch");
    GetComponent<engine::Animator>()->Play("Other");
  }
  void DestroySelf() {
    Journal().push_back("destroy");
    // Destroying the object takes this component with it, so the journal entry comes first and
    // nothing may follow this call.
    engine::DestroyImmediate(gameObject());
  }
};

TEST_F(AnimatorEvents, PlayInsideAnEventStopsTheOldClipsRemainingEvents) {
  // Events find methods by their registered names, and RegisterTestTypes does not cover this type.
  engine::RegisterType<Replayer, engine::Component>("AnimTestReplayer")
      .Method("SwitchToOther", &Replayer::SwitchToOther)
      .Method("DestroySelf", &Replayer::DestroySelf);
  auto* first = MakeClip("first", 1.f);
  // Both events are due at time 0 and this one was added first, so PingInt 1 is still waiting when
  // the state changes and must be dropped.
  first->AddEvent(0.f, "SwitchToOther");
  first->AddEvent(0.f, "PingInt", 1);
  auto* other = MakeClip("other", 1.f);
  other->AddEvent(0.f, "PingInt", 2);
  auto* ctrl = MakeController();
  ctrl->AddState(0, "First", first);
  ctrl->AddState(0, "Other", other);
  auto* a = MakeFighter(ctrl);
  a->gameObject()->AddComponent<Replayer>();
  // The second frame gives the new state time to fire its own event at 0.
  Frames(2);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"switch", "PingInt:2"}));
  EXPECT_TRUE(a->IsInState("Other"));
}

TEST_F(AnimatorEvents, ObjectDestroyedByItsOwnEventStopsSafely) {
  engine::RegisterType<Replayer, engine::Component>("AnimTestReplayer")
      .Method("SwitchToOther", &Replayer::SwitchToOther)
      .Method("DestroySelf", &Replayer::DestroySelf);
  auto* clip = MakeClip("die", 1.f);
  // The object is gone before the Ping that follows at the same time, so its own Ping must never
  // be recorded.
  clip->AddEvent(0.f, "DestroySelf");
  clip->AddEvent(0.f, "Ping");
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Die", clip);
  auto* a = MakeFighter(ctrl);
  a->gameObject()->AddComponent<Replayer>();
  // Shares the clip and controller but has no Replayer, so it survives and shows that the
  // remaining animators are still stepped after one vanishes during the step.
  MakeFighter(ctrl, "Bystander")->gameObject()->GetComponent<EventReceiver>();
  Frames(3);
  EXPECT_EQ(JournalCount("destroy"), 1u);
  // The bystander's own clip fires its own DestroySelf (no receiver there) and Ping.
  EXPECT_EQ(JournalCount("Ping"), 1u);
  // The destroyed animator has left the system's list and only the bystander remains. The pointer
  // a is no longer valid here.
  EXPECT_EQ(system->animatorCount(), 1u);
}

}  // namespace
}  // namespace anim_test
