// On-screen action buttons: a press (and for the variants a release or a hold)
// uses one of the player's ability slots. The button widget's press and release
// responses are wired to DoOnHoldDown and DoOnRelease.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class EntityActionManager;

class PlayerActionButton : public engine::Component {
 public:
  static void Bind();

  /// Taken from the object tagged "Player" when not authored.
  engine::Ptr<EntityActionManager> entityActionManager;
  bool holdDown = true;
  /// The slot a press uses.
  int normalAction = 0;

  void Start() override;

  virtual void DoOnHoldDown();
  virtual void DoOnRelease();

 protected:
  void Use(int slot);
};

/// Tap for the normal slot, hold past a threshold for the alternative one.
class PlayerActionButtonAlt : public PlayerActionButton {
 public:
  static void Bind();

  /// Seconds of scaled time a press must last to count as a hold.
  float altThreshhold = 0.2f;
  int altAction = 1;

  void DoOnHoldDown() override;
  engine::Routine ChooseAttack();
};

/// Uses its slot on press and again on release: raise and lower a block.
class PlayerActionButtonHoldActivator : public PlayerActionButton {
 public:
  static void Bind();

  void DoOnRelease() override;
};

}  // namespace game
