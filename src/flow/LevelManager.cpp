/*
 * Ends a level and changes scene. Win and Lose each accept one call and schedule their sequence,
 * which finds the canvases and shows the result; without ads a win goes on to load the next level
 * by itself. The scene changes all end up in LoadAsynchronously, where loadingLevel lets one load
 * run at a time. The win count and the reset request live in assets, levelCount and ResetSo, so
 * Awake in the next scene can act on what this one left.
 */
#include "flow/LevelManager.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "platform/scene/SceneManager.h"
#include "presentation/DetachableHandler.h"
#include "ui/CanvasHelper.h"

namespace game {

namespace {
constexpr float kEndDelay = 1.5f;        // s from the win or death to its screen
constexpr float kAutoLoadDelay = 0.5f;   // s from the win screen to the next level's fade
constexpr float kFadeToLoad = 2.f;       // s from the fade-out's start to the load
constexpr float kWinningRefresh = 0.1f;  // s between the win screen's hides of the lose screen
}  // namespace

void LevelManager::Bind() {
  using L = LevelManager;
  engine::RegisterType<L, engine::Component>("LevelManager")
      .Field("levelCount", &L::levelCount)
      .Field("menuIndex", &L::menuIndex)    // build index
      .Field("levelIndex", &L::levelIndex)  // build index of the arena
      .Field("currentIndex", &L::currentIndex)
      .Field("ResetSo", &L::ResetSo)
      .Field("ch", &L::ch)
      .Field("playCan", &L::playCan)
      .Field("loseCan", &L::loseCan)
      .Field("winCan", &L::winCan)
      .Field("loadingLevel", &L::loadingLevel)
      .Field("hasAdsEnabled", &L::hasAdsEnabled)
      .Method("Win", &L::Win)
      .Method("WinSequence", &L::WinSequence)
      .Method("Lose", &L::Lose)
      .Method("LoseSequence", &L::LoseSequence)
      .Method("showLoseMenu", &L::showLoseMenu)
      .Method("LoadLevel", &L::LoadLevel)
      .Method("ToArena", &L::ToArena)
      .Method("ToMenu", &L::ToMenu)
      .Method("ToTutorial", &L::ToTutorial)
      .Method("ResetLevel", &L::ResetLevel)
      .Method("Quit", &L::Quit)
      .Method("ImWinning", &L::ImWinning);
}

void LevelManager::Awake() {
  // ResetLevel only raises this flag. The count is cleared here by the next LevelManager to wake,
  // and the flag is lowered so that later scenes keep their count.
  if (ResetSo && ResetSo->Boolean) {
    if (levelCount) levelCount->Integer = 0;
    ResetSo->Boolean = false;
  }
  if (!ch) ch = engine::Scene::FindObjectOfType<CanvasHelper>(true);
  if (!ch)
    engine::Log("LevelManager on '" + name() + "': the scene has no CanvasHelper; scene changes load without a fade");
  if (engine::SceneManager* scenes = engine::SceneManager::Get()) currentIndex = scenes->activeBuildIndex();
}

void LevelManager::Win() {
  if (winStarted_) {
    engine::Log("LevelManager: the level is already won; the second win is ignored");
    return;
  }
  winStarted_ = true;
  Invoke("WinSequence", kEndDelay);
}

void LevelManager::Lose() {
  if (loseStarted_) {
    engine::Log("LevelManager: the level is already lost; the second loss is ignored");
    return;
  }
  loseStarted_ = true;
  Invoke("LoseSequence", kEndDelay);
}

void LevelManager::FindPlayCanvas() {
  if (playCan) return;
  playCan = engine::Scene::Find(kPlayCanvasName);
  if (!playCan)
    engine::Log(std::string("LevelManager: the scene has no active canvas named \"") + kPlayCanvasName + "\"");
}

engine::GameObject* LevelManager::FindBesidePlayCanvas(const char* canvasName) {
  FindPlayCanvas();
  // The search starts from the parent of the play canvas, so the win and lose canvases must sit
  // somewhere below that parent.
  engine::Transform* parent = playCan ? playCan->transform()->parent() : nullptr;
  engine::Transform* found = DetachableHandler::RecursiveFindChild(parent, canvasName);
  if (!found) {
    engine::Log(std::string("LevelManager: no canvas named \"") + canvasName + "\" beside \"" + kPlayCanvasName + "\"");
    return nullptr;
  }
  return found->gameObject();
}

void LevelManager::WinSequence() {
  // Counted before a load can start from here, so the next scene sees the new number.
  if (levelCount) ++levelCount->Integer;
  if (!winCan) winCan = FindBesidePlayCanvas(kWinCanvasName);
  if (winCan) winCan->SetActive(true);
  // Win and Lose have separate guards, so the player can still die after winning. The repeat hides
  // the lose screen again within about 0.1 s of LoseSequence showing it.
  InvokeRepeating("ImWinning", 0.f, kWinningRefresh);
  if (!adsEnabled()) StartCoroutine(ForceLoadLevel());
}

void LevelManager::ImWinning() {
  if (loseCan) loseCan->SetActive(false);
}

void LevelManager::LoseSequence() {
  engine::Time::timeScale = 1.f;
  if (ch) ch->Resume();
  showLoseMenu();
  if (adsEnabled()) engine::Log("LevelManager: lost with ads enabled");
}

void LevelManager::showLoseMenu() {
  // Found before it is switched off below, since the search by name is for an active canvas;
  // playCan then keeps hold of it.
  FindPlayCanvas();
  if (!loseCan) loseCan = FindBesidePlayCanvas(kLoseCanvasName);
  if (playCan) playCan->SetActive(false);
  if (loseCan) loseCan->SetActive(true);
}

// Goes to the same scene as ToArena, but after the extra 0.5 s wait in ForceLoadLevel.
void LevelManager::LoadLevel() { StartCoroutine(ForceLoadLevel()); }
void LevelManager::ToArena() { StartCoroutine(LoadAsynchronously(levelIndex)); }
void LevelManager::ToMenu() { StartCoroutine(LoadAsynchronously(menuIndex)); }
void LevelManager::ToTutorial() { StartCoroutine(LoadAsynchronously(kTutorialIndex)); }

void LevelManager::ResetLevel() {
  if (ResetSo) ResetSo->Boolean = true;
}

void LevelManager::Quit() { engine::SceneManager::Quit(); }

engine::Routine LevelManager::ForceLoadLevel() {
  // One pass: the load it starts sets loadingLevel at once, and a load that was
  // refused (no such scene) is not asked for again and again.
  if (loadingLevel) co_return;
  co_await engine::WaitForSeconds(kAutoLoadDelay);
  // Another load may have begun during the wait; LoadAsynchronously tests loadingLevel again and
  // drops this one. Counted from Win, the load itself starts after about 1.5 + 0.5 + 2 = 4 s.
  StartCoroutine(LoadAsynchronously(levelIndex));
}

engine::Routine LevelManager::LoadAsynchronously(int sceneIndex) {
  if (loadingLevel) {
    co_await engine::NextFrame();
    co_return;
  }
  engine::SceneManager* scenes = engine::SceneManager::Get();
  // Checked before the fade: a load that cannot happen must not leave the screen black.
  if (!scenes || !scenes->HasBuildScene(sceneIndex)) {
    engine::Log("LevelManager: no scene has build index " + std::to_string(sceneIndex) + "; staying in this scene");
    co_return;
  }
  // Set before the first wait, so a second request made during the fade ends at the test above. It
  // is cleared again only if the load fails.
  loadingLevel = true;
  // WaitForSeconds counts scaled time, so at time scale 0 the wait below would not end.
  engine::Time::timeScale = 1.f;
  if (ch) ch->FadeOut();
  co_await engine::WaitForSeconds(kFadeToLoad);
  std::shared_ptr<engine::AsyncOperation> load = scenes->LoadSceneAsync(sceneIndex);
  while (!load->isDone) co_await engine::NextFrame();
  if (load->failed) {
    // The scene file could not be read: lift the overlay and let the player choose again.
    loadingLevel = false;
    if (ch && ch->loadGraphicgo) ch->loadGraphicgo->SetActive(false);
  }
}

}  // namespace game
