// The player's mover: joystick walking and turning, the keyboard and gamepad
// fallback with its attack lock, and the on-screen action buttons.
#include <gtest/gtest.h>

#include "core/EntityAttackManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "player/PlayerActionButton.h"
#include "player/PlayerFixture.h"

using namespace engine;
using namespace game;
using combat_test::Fighter;
using MovementState = EntityMovement::MovementState;

namespace {

/// Counts its uses instead of casting, so slot use can be watched without side effects.
class CountingAbility : public AbilityFunctional {
 public:
  int uses = 0;
  void Activate(GameObject*, AugmentSO*) override { ++uses; }
};

// Adds players whose slot use can be counted. Tests compare Uses() with a vector indexed by slot,
// and the counts add up for as long as the same player is used.
class PlayerMovementTest : public player_test::PlayerTest {
 protected:
  /// A player whose five slots hold counting abilities that are ready again after every use.
  Fighter CountingPlayer(float x = 0.f) {
    std::vector<AbilityFunctional*> slots;
    // Counters of an earlier player are dropped, so Uses() reports on the latest one alone.
    counters.clear();
    for (int i = 0; i < 5; ++i) {
      auto a = CreateAsset<CountingAbility>();
      // Both raw pointers are taken before the move, because `a` no longer holds the ability
      // afterwards; `assets` keeps it alive from then on.
      counters.push_back(a.get());
      slots.push_back(a.get());
      assets.push_back(std::move(a));
    }
    return Spawn(true, x, Loadout(slots));
  }
  // A snapshot in slot order: {0, 0, 1, 0, 0} means slot 2 was used once and the others not at
  // all.
  std::vector<int> Uses() const {
    std::vector<int> out;
    for (auto* c : counters) out.push_back(c->uses);
    return out;
  }
  static Vector3 Forward(const Fighter& f) { return f.root->transform()->forward(); }

  // Non-owning; the index is the slot number, and the abilities belong to `assets`.
  std::vector<CountingAbility*> counters;
};

// The test runs no frame of its own, so Spawn has to leave the mover already started. The expected
// 6 is also the speed per axis that the walking tests below check.
TEST_F(PlayerMovementTest, StartAddsThreeToTheDataSpeedAndFindsTheJoystick) {
  Fighter f = Spawn(true);
  EXPECT_FLOAT_EQ(Mover(f)->moveSpeed, 6.f);
  EXPECT_EQ(Mover(f)->playerJoystick.get(), stick);
  EXPECT_EQ(Mover(f)->ch.get(), canvasHelper);
}

// Push strength must not scale the speed: 1, 0.5 and 0.02 all have to give 6 along x. A push of
// 0.02 is only 2 pixels, from 640 to 642, yet it still walks the player while leaving the facing
// alone.
TEST_F(PlayerMovementTest, JoystickWalksAtFullSpeedWhateverThePushAndTurnsOnlyPastTheThreshold) {
  struct Case {
    const char* name;
    Vector2 push;
    bool turns;
  };
  const Case cases[] = {{"full push east", {1, 0}, true},
                        {"half push east", {0.5f, 0}, true},
                        {"slight push east at or below threshHold", {0.02f, 0}, false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Players stand at x = 10, 20 and 30, so no case starts on the spot of the one before.
    Fighter f = Spawn(true, x += 10);
    Push(c.push);
    Tick(0.2f);
    EXPECT_EQ(Mover(f)->entityMovementState, MovementState::Moving);
    const Vector3 v = f.root->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 6.f, 1e-3f);
    EXPECT_NEAR(v.z, 0.f, 1e-3f);
    if (c.turns)
      EXPECT_NEAR(Forward(f).x, 1.f, 1e-3f);
    else
      EXPECT_NEAR(Forward(f).z, 1.f, 1e-3f) << "still facing the way it was placed";
    // Letting go must bring the mover back to Idle, and it also leaves the stick free for the next
    // case.
    ReleaseStick();
    Tick(0.1f);
    EXPECT_EQ(Mover(f)->entityMovementState, MovementState::Idle);
    engine::Destroy(f.root);
  }
}

TEST_F(PlayerMovementTest, OutsidePlayTheBodyIsKinematicUnlessTheJoystickWalksIt) {
  // Set before the spawn, so the player never runs a frame in Play.
  state->gameState = GameStateManager::GameState::Start;
  Fighter f = Spawn(true);
  Tick(0.1f);
  EXPECT_TRUE(f.root->GetComponent<Rigidbody>()->isKinematic);
  Push({0, 1});
  Tick(0.1f);
  EXPECT_FALSE(f.root->GetComponent<Rigidbody>()->isKinematic) << "walking hands the body back within the step";
}

// Each flag is tried alone on a fresh player. The stick points along x, so a forward z still at 1
// shows that the turn was refused, not that there was nothing to turn to.
TEST_F(PlayerMovementTest, HeldOrHoldingPlayerCannotTurn) {
  for (bool grabbed : {true, false}) {
    SCOPED_TRACE(grabbed ? "grabbed" : "grabbing");
    Fighter f = Spawn(true, grabbed ? 0.f : 10.f);
    (grabbed ? f.stats->isGrabbed : f.stats->isGrabbing) = true;
    Mover(f)->SetInterrupt(true);
    Push({1, 0});
    Tick(0.1f);
    EXPECT_NEAR(Forward(f).z, 1.f, 1e-3f);
    ReleaseStick();
    engine::Destroy(f.root);
  }
}

TEST_F(PlayerMovementTest, UnderEffectTheJoystickStillAims) {
  Fighter f = Spawn(true);
  Mover(f)->SetInterrupt(true);
  Mover(f)->doinginter = true;  // keeps it under effect while in locomotion
  // A push to the left, away from the starting forward z, makes the turn visible: forward x has to
  // reach -1.
  Push({-1, 0});
  Tick(0.1f);
  EXPECT_EQ(Mover(f)->entityMovementState, MovementState::UnderEffect);
  EXPECT_NEAR(Forward(f).x, -1.f, 1e-3f);
}

// D and W each give a full axis, so x and z both reach 6 and the combined speed is about 8.49,
// unlike a normalised diagonal, which would give about 4.24 on each.
TEST_F(PlayerMovementTest, KeyboardWalksOnTheRawAxes) {
  Fighter f = Spawn(true);
  Mover(f)->isKeyboard = true;
  Input::PressKey(KeyCode::D);
  Input::PressKey(KeyCode::W);
  Tick(0.2f);
  const Vector3 v = f.root->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 6.f, 1e-3f) << "a diagonal is not normalised";
  EXPECT_NEAR(v.z, 6.f, 1e-3f);
  // A loose check of the diagonal; facing exactly between the axes gives about 0.71 on both.
  EXPECT_GT(Forward(f).x, 0.5f);
  EXPECT_GT(Forward(f).z, 0.5f);
}

// D stays held from start to end, so the stop and the later restart come from the attack, not from
// a change of input. The player must still stand after 0.6 s and walk again after 0.9 s, which
// places the end of the lock between the two.
TEST_F(PlayerMovementTest, KeyboardAttackStopsAndLocksWalkingForLessThanASecond) {
  Fighter f = CountingPlayer();
  PlayerMovement* m = Mover(f);
  m->isKeyboard = true;
  Input::PressKey(KeyCode::D);
  Tick(0.2f);
  // Walking has to be proved first, or the zero speed checked after the attack would mean nothing.
  ASSERT_GT(f.root->GetComponent<Rigidbody>()->velocity().x, 5.f);
  Input::PressKey(KeyCode::Q);
  Frames(2);
  EXPECT_EQ(Uses(), (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_TRUE(m->le);
  EXPECT_NEAR(f.root->GetComponent<Rigidbody>()->velocity().x, 0.f, 1e-3f);
  Tick(0.6f);
  EXPECT_NEAR(f.root->GetComponent<Rigidbody>()->velocity().x, 0.f, 1e-3f);
  Tick(0.3f);
  EXPECT_FALSE(m->le);
  EXPECT_GT(f.root->GetComponent<Rigidbody>()->velocity().x, 5.f) << "walking again once the lock ends";
}

// Every input gets its own player, so a count of 1 can come from that input alone. The slot 4
// inputs are the two that must not lock walking.
TEST_F(PlayerMovementTest, KeysMouseAndGamepadUseTheSameSlots) {
  struct Case {
    const char* name;
    std::function<void(bool)> press;
    int slot;
    bool locks;
  };
  // The key is captured by value, because the returned function outlives the helper's parameter.
  auto key = [](KeyCode k) { return [k](bool down) { down ? Input::PressKey(k) : Input::ReleaseKey(k); }; };
  auto mouse = [](MouseButton b) {
    return [b](bool down) { down ? Input::PressMouseButton(b) : Input::ReleaseMouseButton(b); };
  };
  auto pad = [](GamepadButton b) { return [b](bool down) { Input::SetGamepadButton(b, down); }; };
  const Case cases[] = {
      {"left mouse", mouse(MouseButton::Left), 0, true},
      {"right mouse", mouse(MouseButton::Right), 1, true},
      {"Q", key(KeyCode::Q), 2, true},
      {"E", key(KeyCode::E), 3, true},
      {"left shift", key(KeyCode::LeftShift), 4, false},
      {"pad west", pad(GamepadButton::West), 0, true},
      {"pad north", pad(GamepadButton::North), 1, true},
      {"pad south", pad(GamepadButton::South), 2, true},
      {"pad east", pad(GamepadButton::East), 3, true},
      {"pad left shoulder", pad(GamepadButton::LeftShoulder), 4, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fighter f = CountingPlayer(x += 10);
    Mover(f)->isKeyboard = true;
    c.press(true);
    // Held over three frames: firing on each frame the button is down would count 3 instead of 1.
    Frames(3);
    c.press(false);
    Frames(1);
    std::vector<int> expected(5, 0);
    expected[size_t(c.slot)] = 1;
    EXPECT_EQ(Uses(), expected) << "edge-triggered: once per press";
    EXPECT_EQ(Mover(f)->le, c.locks);
    engine::Destroy(f.root);
    Frames(1);
  }
}

// Each input has to pause by itself, so the time scale is put back to 1 before every press.
TEST_F(PlayerMovementTest, EscapeAndStartPause) {
  for (auto press : {std::function<void(bool)>(
                         [](bool d) { d ? Input::PressKey(KeyCode::Escape) : Input::ReleaseKey(KeyCode::Escape); }),
                     std::function<void(bool)>([](bool d) { Input::SetGamepadButton(GamepadButton::Start, d); })}) {
    Fighter f = Spawn(true);
    Mover(f)->isKeyboard = true;
    Time::timeScale = 1.f;
    press(true);
    Frames(2);
    press(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.f);
    // The time scale is static, so without this the last frame and the next spawn would run with
    // time stopped.
    Time::timeScale = 1.f;
    engine::Destroy(f.root);
    Frames(1);
  }
}

TEST_F(PlayerMovementTest, ButtonVariantsUseTheirSlots) {
  Fighter f = CountingPlayer();
  GameObject* hud = scene->CreateGameObject("Buttons");
  auto* plain = hud->AddComponent<PlayerActionButton>();
  auto* toggle = hud->AddComponent<PlayerActionButtonHoldActivator>();
  // Slot numbers start at 0, so 3 shows up as the fourth counter.
  toggle->normalAction = 3;
  Frames(1);
  EXPECT_EQ(plain->entityActionManager.get(), f.actions) << "found on the object tagged Player";

  plain->DoOnHoldDown();
  Frames(2);
  plain->DoOnRelease();
  Frames(2);
  EXPECT_EQ(Uses(), (std::vector<int>{1, 0, 0, 0, 0})) << "press only";
  EXPECT_FALSE(plain->holdDown);

  // Counts carry over from the first button: the 1 in slot 0 is its press, and the 2 in slot 3 is
  // this button's press plus its release.
  toggle->DoOnHoldDown();
  Frames(2);
  toggle->DoOnRelease();
  Frames(2);
  EXPECT_EQ(Uses(), (std::vector<int>{1, 0, 0, 2, 0})) << "press and release";
}

// A press of 0.1 s must count as a tap and one of 0.3 s as a hold, so the limit lies between them.
// Slot 0 is the normal action and slot 1 the alternative.
TEST_F(PlayerMovementTest, AltButtonTapUsesTheNormalSlotHoldTheAlternative) {
  [[maybe_unused]] Fighter f = CountingPlayer();  // the player the button drives
  auto* alt = scene->CreateGameObject("Alt")->AddComponent<PlayerActionButtonAlt>();
  Frames(1);

  alt->DoOnHoldDown();
  Tick(0.1f);
  EXPECT_EQ(Uses(), (std::vector<int>{0, 0, 0, 0, 0})) << "nothing while a tap may still become a hold";
  // The tap is decided only here, since up to the release it could still have become a hold.
  alt->DoOnRelease();
  Frames(2);
  EXPECT_EQ(Uses(), (std::vector<int>{1, 0, 0, 0, 0}));

  alt->DoOnHoldDown();
  Tick(0.3f);
  EXPECT_EQ(Uses(), (std::vector<int>{1, 1, 0, 0, 0})) << "fires while still held";
  alt->DoOnRelease();
  Frames(3);
  EXPECT_EQ(Uses(), (std::vector<int>{1, 1, 0, 0, 0})) << "nothing on release after a hold";
}

}  // namespace
