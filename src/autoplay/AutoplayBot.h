// AutoplayBot: plays the player's part through the controls a person uses. It
// drags the on-screen joystick and taps the action buttons with simulated
// touches, so every press goes through input, pointer routing and the buttons'
// responses exactly as a finger's would. It walks to the nearest living enemy,
// attacks in range, and blocks or dodges when an enemy close by swings. With no
// enemy about it walks the arena's rooms to the next fight.
//
// It plays fair, as a person would: it answers a wind-up or a shot a human
// reaction time after it starts (about 250 ms) and now and then not at all,
// steps off a trap once its warning has been seen, and stops a string of blows
// when the enemy's guard goes up.
//
// Each frame it perceives (where the fighters are, who swings), chooses one
// move and acts it out on the controls. Between fights it presses the screens'
// buttons: play on the title screen, retry on the lose screen. It also keeps
// the run's score (levels won, kills, deaths, coins earned) and says when the
// run is over: the levels asked for are won, or the player is dead where no
// lose screen offers a retry. A level is won when its win screen ("WinUI")
// shows; else when the level's end is announced, or, in a scene with neither,
// when it is cleared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "autoplay/LevelReport.h"
#include "platform/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class EntityStats;
class EntityDataSO;
class TrapTelegraph;

/// What is left to knock off a fighter: its health and shield (each at least 0),
/// summed wide so values near INT_MAX cannot overflow.
int64_t HealthAndShield(const EntityStats& stats);

class AutoplayBot {
 public:
  struct Score {
    int levelsWon = 0;
    int kills = 0;
    int deaths = 0;
    int coins = 0;
  };

  /// Hooks into the engine's input phase, before queued input is applied, so a
  /// touch submitted now counts this frame. `seed` drives its own choices only;
  /// the run is over once `levels` levels are won.
  AutoplayBot(engine::Engine& engine, uint64_t seed, int levels = 1);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  static constexpr int kInputOrder = 40;      ///< before InputSystem::kApplyOrder
  static constexpr int kHeldFrameOrder = -1;  ///< in a held frame, before the scene load's step

  /// True once the levels asked for are won, or the player is dead with no retry.
  bool finished() const { return finished_; }
  Score score() const;
  /// The run is over: a level still being played is reported as unfinished.
  void FinishRun();

  /// One frame of thinking and pressing (called by the engine).
  void Step();
  /// CPU milliseconds spent in Step so far: a benchmark of the game's frame can leave out the player's part.
  double thinkingMs() const { return thinkingMs_; }

 private:
  struct Controls;
  struct Perception;
  struct Choice;
  void Observe();
  void StartLevel();
  void EndLevel(const char* outcome);
  void Drive();
  bool PressStartWhenWaiting();
  bool PressScreenButtons();
  bool PressButtonNamed(const char* name);
  bool PressButton(engine::GameObject* go);
  bool VisitLoadout(const Perception& seen);
  engine::GameObject* NewestItemsEquipButton() const;
  Perception Perceive();
  Choice Choose(const Perception& seen);
  Choice Explore(const Perception& seen);
  void Act(const Choice& choice, const Perception& seen);
  bool Noticed(bool threatNow, float now);
  int SlotFor(int use, engine::GameObject* player) const;
  void Think();
  void TrackProgress(engine::GameObject* target, bool inReach, float now);
  void Steer(engine::Vector2 direction);
  void Tap(int slot);
  void Hold(int slot, bool down);
  void ReleaseFingers();

  engine::Engine& engine_;
  int systemId_ = 0;
  int heldSystemId_ = 0;
  int levels_ = 1;
  double thinkingMs_ = 0;
  std::mt19937_64 rng_;
  std::unique_ptr<Controls> controls_;
  // The enemies alive last frame, with their kind: one no longer alive now is a
  // kill (pooled enemies come back under the same id, so kills are counted as they happen).
  // Both sorted by id, and kept between frames so that counting allocates nothing.
  std::vector<std::pair<int64_t, const EntityDataSO*>> aliveLastFrame_, aliveNow_;
  LevelTracker levelTracker_;
  bool enemySeen_ = false;  ///< this level has shown an enemy
  int kills_ = 0, deaths_ = 0, levelsWon_ = 0;
  // Kept between frames so that looking around each frame allocates nothing.
  std::vector<engine::GameObject*> players_, enemies_, shots_, observed_;
  std::vector<TrapTelegraph*> traps_;
  int64_t levelPlayerId_ = 0;  ///< a new player object means a new level's scene
  bool levelCounted_ = false;
  bool hasWinScreen_ = false;   ///< the level shows "WinUI" when won
  bool hasLoseScreen_ = false;  ///< the level offers a retry on "LoseUI"
  bool playerDead_ = false, finished_ = false;
  float buttonPressedAt_ = -1e9f;     ///< unscaled time of the last screen-button press
  engine::Vector3 exploreFrom_{0.f};  ///< where the walk between rooms last made headway
  float exploreSince_ = 0.f, exploreSidestepUntil_ = 0.f;
  int coinsAtStart_ = 0;
  bool coinsRead_ = false;
  float nextAttackTime_ = 0.f, blockUntil_ = 0.f, nextDefenceTime_ = 0.f;
  float stuckSince_ = 0.f, lastDistance_ = 1e9f;
  float sidestep_ = 0.f;
  int stringHits_ = 0;
  float breakUntil_ = 0.f, nextBreakTime_ = 0.f;
  engine::Vector2 breakDir_{0, 0};
  float startPressedAt_ = 0.f;
  // The current target's health and shield, and since when they last fell.
  int64_t trackedId_ = 0;
  int64_t trackedPool_ = 0;  ///< wide: a health or shield near INT_MAX must not overflow the sum
  float trackedSince_ = 0.f;
  std::map<int64_t, float> avoidUntil_;
  // The threat in sight: since when, how long the bot takes to see it, and whether it never does.
  float threatSince_ = -1.f, reactionDelay_ = 0.25f;
  float trapSince_ = -1.f;  ///< since when a trap has threatened where the player stands
  bool threatMissed_ = false;
  // The loadout screen: the chips owned at the last look (-1 before the level's first look),
  // the step of a visit under way (-1 when none), and since when it waits on that step.
  int chipsKnown_ = -1, augmentsKnown_ = -1, loadoutStep_ = -1;
  bool equipAugment_ = false;
  float loadoutStepSince_ = 0.f, loadoutVisitSince_ = 0.f, nextLoadoutLook_ = 0.f;
};

}  // namespace game
