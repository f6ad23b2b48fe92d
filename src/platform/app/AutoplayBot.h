// AutoplayBot: plays the player's part through the controls a person uses. It
// drags the on-screen joystick and taps the action buttons with simulated
// touches, so every press goes through input, pointer routing and the buttons'
// responses exactly as a finger's would. It walks to the nearest living enemy,
// attacks in range, and blocks or dodges when an enemy close by swings.
//
// It also keeps the run's score (kills, deaths, coins earned) and says when the
// run is over: every enemy dead or the player dead.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "platform/core/Math.h"

namespace engine {

class Engine;
class GameObject;

class AutoplayBot {
 public:
  struct Score {
    int levelsWon = 0;
    int kills = 0;
    int deaths = 0;
    int coins = 0;
  };

  /// Hooks into the engine's input phase, before queued input is applied, so a
  /// touch submitted now counts this frame. `seed` drives its own choices only.
  AutoplayBot(Engine& engine, uint64_t seed);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  static constexpr int kInputOrder = 40;  ///< before InputSystem::kApplyOrder

  /// True once every enemy that fought is dead, or the player is.
  bool finished() const { return finished_; }
  Score score() const;

  /// One frame of thinking and pressing (called by the engine).
  void Step();

 private:
  struct Controls;
  void Observe();
  void Drive();
  void TrackProgress(GameObject* target, bool inReach, float now);
  void Steer(Vector2 direction);
  void Tap(int slot);
  void Hold(int slot, bool down);
  void ReleaseFingers();

  Engine& engine_;
  int systemId_ = 0;
  std::mt19937_64 rng_;
  std::unique_ptr<Controls> controls_;
  std::set<int64_t> enemiesSeen_, enemiesDead_;
  bool playerSeen_ = false, playerDead_ = false, finished_ = false;
  int coinsAtStart_ = 0;
  bool coinsRead_ = false;
  float nextAttackTime_ = 0.f, blockUntil_ = 0.f, nextDefenceTime_ = 0.f;
  float stuckSince_ = 0.f, lastDistance_ = 1e9f;
  float sidestep_ = 0.f;
  int stringHits_ = 0;
  float breakUntil_ = 0.f, nextBreakTime_ = 0.f;
  Vector2 breakDir_{0, 0};
  float startPressedAt_ = 0.f;
  // The current target's health and shield, and since when they last fell.
  int64_t trackedId_ = 0;
  int trackedPool_ = 0;
  float trackedSince_ = 0.f;
  std::map<int64_t, float> avoidUntil_;
};

}  // namespace engine
