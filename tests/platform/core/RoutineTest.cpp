// Timed routines and delayed calls: scaled and real time, ending rules.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Its routines leave their progress in plain fields for the tests to read. Wherever a routine sets
// finished, it does so as its last statement, so a false value means the body never got to its
// end.
class Timer : public Component {
 public:
  int steps = 0;
  int calls = 0;
  bool finished = false;

  Routine Scaled(float seconds) {
    ++steps;
    co_await WaitForSeconds(seconds);
    ++steps;
    finished = true;
  }
  Routine Real(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    finished = true;
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      ++steps;
    }
    finished = true;
  }
  Routine Child() {
    co_await WaitForSeconds(0.5f);
    // Adds 10 where Parent adds 1, so the total tells which of the two have run.
    steps += 10;
  }
  Routine Parent() {
    co_await Child();
    steps += 1;
    finished = true;
  }
  Routine DeactivatesItself() {
    co_await NextFrame();
    gameObject()->SetActive(false);
    // The body needs this second wait: without a suspension point after SetActive(false) it would
    // run straight on and set finished.
    co_await NextFrame();
    finished = true;  // never reached: deactivation ended the routine
  }
  void Count() { ++calls; }
};

class RoutineTest : public testing_support::EngineTest {
 protected:
  Timer* MakeTimer() {
    auto* t = scene->CreateGameObject("timer")->AddComponent<Timer>();
    // Invoke finds its target by a string, so Count has to be registered under that name first.
    // Timers that tests add directly with AddComponent run only routines and do without it.
    RegisterType<Timer, Component>("Timer").Method("Count", &Timer::Count);
    return t;
  }
};

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitThenWaitsScaledTime) {
  Timer* t = MakeTimer();
  t->StartCoroutine(t->Scaled(0.5f));
  EXPECT_EQ(t->steps, 1) << "the body runs at once up to its first wait";
  // 0.45 s falls short of the 0.5 s wait, and the further 0.1 s makes 0.55 s, so neither check
  // hangs on the exact frame at which the wait ends.
  Tick(0.45f);
  EXPECT_FALSE(t->finished);
  Tick(0.1f);
  EXPECT_TRUE(t->finished);
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
  Timer* scaled = MakeTimer();
  Timer* real = scene->CreateGameObject("r")->AddComponent<Timer>();
  scaled->StartCoroutine(scaled->Scaled(0.5f));
  real->StartCoroutine(real->Real(0.5f));
  Time::timeScale = 0.f;
  Tick(2.f);
  EXPECT_FALSE(scaled->finished);
  EXPECT_TRUE(real->finished);
  Time::timeScale = 1.f;
  // The 2 s spent at scale zero counted for nothing in the scaled wait, so it still needs its
  // whole 0.5 s here.
  Tick(0.55f);
  EXPECT_TRUE(scaled->finished);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  Timer* t = MakeTimer();
  t->StartCoroutine(t->Frames(3));
  // Unlike Scaled, Frames waits before its first increment, so starting it leaves the count at 0.
  EXPECT_EQ(t->steps, 0);
  Frames(1);
  EXPECT_EQ(t->steps, 1);
  Frames(2);
  EXPECT_EQ(t->steps, 3);
  // The third resume also leaves the loop and sets finished, so no fourth frame is needed.
  EXPECT_TRUE(t->finished);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenDone) {
  Timer* t = MakeTimer();
  t->StartCoroutine(t->Parent());
  Tick(0.4f);
  EXPECT_EQ(t->steps, 0);
  Tick(0.2f);
  // By 0.6 s Child's 0.5 s wait is over. It adds 10, and Parent goes on within the same Tick to
  // add 1, which makes 11.
  EXPECT_EQ(t->steps, 11);
  EXPECT_TRUE(t->finished);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesDisablingDoesNot) {
  Timer* a = MakeTimer();
  Timer* b = scene->CreateGameObject("b")->AddComponent<Timer>();
  a->StartCoroutine(a->Scaled(0.2f));
  b->StartCoroutine(b->Scaled(0.2f));
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  Tick(0.5f);
  // Switching the object back on and ticking well past 0.2 s tells an ended routine from a paused
  // one, which would finish now.
  a->gameObject()->SetActive(true);
  Tick(0.5f);
  EXPECT_FALSE(a->finished) << "routines never resume after their object was deactivated";
  EXPECT_TRUE(b->finished) << "disabling only the component keeps its routines";
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  Timer* t = MakeTimer();
  t->StartCoroutine(t->DeactivatesItself());
  Frames(5);
  EXPECT_FALSE(t->finished);
  // finished staying false would also fit a routine left waiting for good; a count of zero shows
  // that the scene has let go of it.
  EXPECT_EQ(scene->routines().routineCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineAndDestroyEndRoutines) {
  Timer* t = MakeTimer();
  Coroutine c = t->StartCoroutine(t->Scaled(0.2f));
  t->StopCoroutine(c);
  Tick(0.5f);
  EXPECT_FALSE(t->finished);

  Timer* d = scene->CreateGameObject("d")->AddComponent<Timer>();
  d->StartCoroutine(d->Scaled(0.2f));
  Destroy(d);
  Tick(0.5f);
  // The count is for the whole scene, so it also covers the routine stopped through its handle
  // above.
  EXPECT_EQ(scene->routines().routineCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithALogLine) {
  testing_support::LogCapture log;
  Timer* t = MakeTimer();
  t->gameObject()->SetActive(false);
  EXPECT_FALSE(t->StartCoroutine(t->Scaled(0.1f)));
  EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the game object 'timer' is inactive!"));
}

TEST_F(RoutineTest, InvokeRunsInScaledTimeAndKeepsRunningWhileInactive) {
  Timer* t = MakeTimer();
  t->Invoke("Count", 0.5f);
  t->gameObject()->SetActive(false);
  Time::timeScale = 0.f;
  Tick(1.f);
  EXPECT_EQ(t->calls, 0) << "delayed calls count scaled time";
  Time::timeScale = 1.f;
  Tick(0.55f);
  EXPECT_EQ(t->calls, 1) << "delayed calls keep running on an inactive object";
}

TEST_F(RoutineTest, InvokeRepeatingAndCancel) {
  Timer* t = MakeTimer();
  t->InvokeRepeating("Count", 0.1f, 0.25f);
  EXPECT_TRUE(t->IsInvoking("Count"));
  Tick(1.f);  // calls at 0.1, 0.35, 0.6, 0.85
  // The next call would be due at 1.1 s, after this tick has ended, so the total is 4.
  EXPECT_EQ(t->calls, 4);
  t->CancelInvoke("Count");
  EXPECT_FALSE(t->IsInvoking("Count"));
  Tick(1.f);
  EXPECT_EQ(t->calls, 4);
}

TEST_F(RoutineTest, InvokeEndsWhenComponentIsDestroyed) {
  Timer* t = MakeTimer();
  // After DestroyImmediate the raw pointer t dangles, so the test asks this Ptr instead, which
  // turns false once its component is gone.
  Ptr<Timer> alive = t;
  t->Invoke("Count", 0.2f);
  DestroyImmediate(t);
  Tick(0.5f);  // must not call into the destroyed component (the sanitizers would see it)
  EXPECT_FALSE(alive);
}

TEST_F(RoutineTest, UnknownInvokeNameIsLogged) {
  testing_support::LogCapture log;
  Timer* t = MakeTimer();
  t->Invoke("NoSuchMethod", 0.1f);
  // This is an ASSERT because the next check indexes lines()[0], which needs a captured line to
  // exist.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("NoSuchMethod"), std::string::npos);
}

}  // namespace
