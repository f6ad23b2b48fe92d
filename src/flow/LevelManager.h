// LevelManager: the one component per scene that ends a level and moves between
// scenes. A win or the player's death shows its screen after a delay; every
// scene change fades out through the scene's CanvasHelper, sets the time scale
// to 1 and loads by build index in the background.
#pragma once

#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace game {

class CanvasHelper;

class LevelManager : public engine::Component {
 public:
  /// Names of the HUD, win and lose canvases found when not authored.
  static constexpr const char* kPlayCanvasName = "PlayUI";
  static constexpr const char* kWinCanvasName = "WinUI";
  static constexpr const char* kLoseCanvasName = "LoseUI";
  static constexpr int kTutorialIndex = 2;

  /// Levels won since the last reset; the arena's spawner reads the same asset.
  IntSO* levelCount = nullptr;
  int menuIndex = 0;
  int levelIndex = 1;
  int currentIndex = -1;
  /// Set by ResetLevel; the next scene's LevelManager clears the counter.
  BooleanSO* ResetSo = nullptr;
  engine::Ptr<CanvasHelper> ch;
  engine::Ptr<engine::GameObject> playCan;
  engine::Ptr<engine::GameObject> loseCan;
  engine::Ptr<engine::GameObject> winCan;
  bool loadingLevel = false;
  /// With ads the win screen waits for one of its controls; without, the next level loads by itself.
  BooleanSO* hasAdsEnabled = nullptr;

  static void Bind();

  void Awake() override;

  void Win();
  void WinSequence();
  void Lose();
  void LoseSequence();
  void showLoseMenu();
  void LoadLevel();
  void ToArena();
  void ToMenu();
  void ToTutorial();
  void ResetLevel();
  void Quit();

 private:
  engine::Routine LoadAsynchronously(int sceneIndex);
  engine::Routine ForceLoadLevel();
  void ImWinning();
  void FindPlayCanvas();
  engine::GameObject* FindBesidePlayCanvas(const char* name);
  bool adsEnabled() const { return hasAdsEnabled && hasAdsEnabled->Boolean; }

  // A second win or death in the same level changes nothing.
  bool winStarted_ = false;
  bool loseStarted_ = false;
};

}  // namespace game
