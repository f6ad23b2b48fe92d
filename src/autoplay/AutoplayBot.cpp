// Sections: what the bot reads off the scene (helpers) · the fingers · score
// and levels · perceive · choose · act · the controls it presses.
#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "arena/ChipPickupable.h"
#include "arena/LevelEndLog.h"
#include "arena/TimedEF.h"
#include "arena/TrapTelegraph.h"
#include "arena/TriggerEF.h"
#include "autoplay/ArenaRoute.h"
#include "combat/EntityCasting.h"
#include "core/AbilityData.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"
#include "flow/TutorialManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/ThreadClock.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerActionButton.h"
#include "ui/CanvasAbilityHelper.h"

namespace game {

using namespace engine;

namespace {

// Fingers: one on the stick, one per action button, one for other buttons.
constexpr int kStickFinger = 1;
constexpr int kButtonFinger = 10;  // + slot
constexpr int kMenuFinger = 30;

// Distances on the ground, in metres.
constexpr float kAttackReach = 1.6f;
constexpr float kThreatReach = 3.2f;
// Enemies this close, this many of them, are a crowd worth breaking away from.
constexpr float kCrowdReach = 2.5f;
constexpr int kCrowd = 3;
// What a fighter's body adds to a hazard's reach.
constexpr float kBodyWidth = 0.6f;
// Projectiles nearer than this are answered.
constexpr float kShotReach = 6.f;
// A person's reaction to a telegraph, in seconds (mean, spread, the fastest and
// slowest), and the share of threats that go unnoticed.
constexpr float kReactionMean = 0.25f, kReactionSpread = 0.05f, kReactionMin = 0.17f, kReactionMax = 0.4f;
constexpr float kMissedThreats = 0.1f;
// Seconds between two strings of blows, and between blows of one string.
constexpr float kBreathMin = 0.35f, kBreathMax = 0.5f;

// What the bot does with a slot, read from the ability the slot holds (a person
// reads the button's icon).
enum class SlotUse { Attack, Block, Dodge, Other };

float GroundDistance(Vector3 a, Vector3 b) {
  a.y = b.y = 0.f;
  return glm::length(a - b);
}

bool Alive(GameObject* fighter) {
  auto* stats = fighter->GetComponent<EntityStats>();
  return stats && stats->isAlive;
}

// The attack `enemy` is playing toward `me` (the animation a person watches
// for), or null.
const AbilityFunctional* Swinging(GameObject* enemy, Vector3 me) {
  auto* animator = enemy->GetComponentInChildren<Animator>();
  auto* slots = enemy->GetComponent<EntityActionManager>();
  if (!animator || !slots) return nullptr;
  const std::string& state = animator->GetCurrentStateName();
  const AbilityFunctional* playing = nullptr;
  for (auto& holder : slots->actionHolders) {
    AbilityFunctional* a = holder ? holder->ability : nullptr;
    if (a && !a->neutral && a->castType != CastType::block && a->animStateName == state) playing = a;
  }
  if (!playing) return nullptr;
  Vector3 toMe = me - enemy->transform()->position();
  Vector3 facing = enemy->transform()->forward();
  toMe.y = facing.y = 0;
  bool facesMe = glm::length(toMe) < 1e-3f || glm::length(facing) < 1e-3f ||
                 glm::dot(glm::normalize(toMe), glm::normalize(facing)) > 0.3f;
  return facesMe ? playing : nullptr;
}

// True while `enemy` shows a raised guard or a parry stance: a blow into it is
// wasted or, into a parry, punished.
bool Guarding(GameObject* enemy) {
  auto* animator = enemy->GetComponentInChildren<Animator>();
  auto* slots = enemy->GetComponent<EntityActionManager>();
  if (!animator || !slots) return false;
  const std::string& state = animator->GetCurrentStateName();
  for (auto& holder : slots->actionHolders) {
    AbilityFunctional* a = holder ? holder->ability : nullptr;
    if (a && (a->castType == CastType::parry || a->castType == CastType::block) && a->animStateName == state)
      return true;
  }
  return false;
}

// A trap warming up (a person sees its red disc grow) or open (the spikes, the flames).
bool Dangerous(TrapTelegraph* trap) {
  auto* timed = trap->GetComponent<TimedEF>();
  auto* triggered = trap->GetComponent<TriggerEF>();
  return (timed && timed->trapState != TimedEF::trapStates::waiting) ||
         (triggered && triggered->trapState != TriggerEF::trapStates::waiting);
}

// Half the plate's diagonal, and a body's width to spare.
float TrapReach(TrapTelegraph* trap) {
  Vector3 scale = trap->transform()->lossyScale();
  return 0.5f * std::max(trap->fullScale.x * scale.x, trap->fullScale.z * scale.z) * 1.42f + kBodyWidth;
}

// `direction` bent around a dangerous trap just ahead, so a walk does not lead into it.
Vector2 AroundTraps(Vector3 me, Vector2 direction, const std::vector<TrapTelegraph*>& traps) {
  for (TrapTelegraph* trap : traps) {
    if (!Dangerous(trap)) continue;
    Vector3 at = trap->transform()->position();
    Vector2 to(at.x - me.x, at.z - me.z);
    float d = glm::length(to), reach = TrapReach(trap);
    if (d < 1e-3f || d > reach + 1.5f) continue;
    float ahead = glm::dot(to, direction);
    float aside = direction.x * to.y - direction.y * to.x;  // which side the trap is on
    if (ahead <= 0.f || std::abs(aside) > reach) continue;
    Vector2 side = aside > 0.f ? Vector2(direction.y, -direction.x) : Vector2(-direction.y, direction.x);
    return glm::normalize(side * 1.5f + direction * 0.3f);
  }
  return direction;
}

// The way out of the nearest dangerous trap under or beside `me`, if any.
std::optional<Vector2> TrapEscape(Vector3 me, const std::vector<TrapTelegraph*>& traps) {
  std::optional<Vector2> way;
  float nearest = 1e9f;
  for (TrapTelegraph* trap : traps) {
    if (!Dangerous(trap)) continue;
    Vector3 at = trap->transform()->position();
    float reach = TrapReach(trap);
    float d = GroundDistance(me, at);
    if (d > reach || d >= nearest) continue;
    nearest = d;
    Vector2 out(me.x - at.x, me.z - at.z);
    way = glm::length(out) > 1e-3f ? glm::normalize(out) : Vector2(1, 0);
  }
  return way;
}

// A projectile close by and closing in.
bool Incoming(Vector3 me, std::vector<GameObject*>& shots) {
  Scene::FindGameObjectsWithTag("Ranged", shots);
  for (GameObject* shot : shots) {
    Vector3 at = shot->transform()->position();
    if (GroundDistance(me, at) > kShotReach) continue;
    auto* body = shot->GetComponent<Rigidbody>();
    Vector3 v = body ? body->velocity() : shot->transform()->forward();
    Vector3 toMe = me - at;
    toMe.y = v.y = 0;
    if (glm::length(v) < 1e-3f || glm::dot(toMe, v) > 0.f) return true;
  }
  return false;
}

}  // namespace

int64_t HealthAndShield(const EntityStats& stats) {
  return int64_t(std::max(0, stats.health)) + int64_t(std::max(0, stats.shield));
}

struct AutoplayBot::Controls {
  Ptr<Joystick> stick;
  Ptr<Button> startButton;
  struct ActionButton {
    Ptr<PlayerActionButton> button;
    bool hold = false;  // a press-and-release control (the block)
  };
  std::map<int, ActionButton> buttons;  // by slot
  bool stickDown = false;
  Vector2 stickCentre{0, 0};
  std::map<int, int> fingerUpIn;  // finger -> frames until it lifts
  std::map<int, Vector2> fingerAt;
  std::set<int> held;  // slots held down
  bool startPressed = false;
};

AutoplayBot::AutoplayBot(Engine& engine, uint64_t seed, int levels)
    : engine_(engine),
      levels_(std::max(1, levels)),
      rng_(seed ^ 0x5eedb07ull),
      controls_(std::make_unique<Controls>()) {
  systemId_ = engine_.AddSystem(
      FramePhase::PollInput, [this] { Step(); }, kInputOrder);
  // The frames a scene load holds are frames too: the level lines time each one.
  // Timed where a frame's input would come, before the load's step.
  heldSystemId_ = engine_.AddSystem(
      FramePhase::Held, [this] { levelTracker_.FrameStarted(engine_.lastFrameTimes()); }, kHeldFrameOrder);
}

AutoplayBot::~AutoplayBot() {
  engine_.RemoveSystem(systemId_);
  engine_.RemoveSystem(heldSystemId_);
}

AutoplayBot::Score AutoplayBot::score() const {
  Score s;
  s.kills = kills_;
  s.deaths = deaths_;
  s.levelsWon = levelsWon_;
  s.coins = coinsRead_ ? std::max(0, PlayerPrefs::GetInt("coins") - coinsAtStart_) : 0;
  return s;
}

void AutoplayBot::Step() {
  // Timed before the bot thinks, at the same point of every frame, held ones included.
  levelTracker_.FrameStarted(engine_.lastFrameTimes());
  const double started = engine::ThreadCpuMs();
  Think();
  thinkingMs_ += engine::ThreadCpuMs() - started;
}

void AutoplayBot::Think() {
  // Lift the fingers of last frames' taps.
  for (auto it = controls_->fingerUpIn.begin(); it != controls_->fingerUpIn.end();) {
    if (--it->second <= 0) {
      Input::TouchUp(it->first, controls_->fingerAt[it->first]);
      it = controls_->fingerUpIn.erase(it);
    } else {
      ++it;
    }
  }
  if (!Scene::Active()) return;
  Observe();
  if (finished_) {
    ReleaseFingers();
    return;
  }
  Drive();
}

void AutoplayBot::FinishRun() {
  if (levelTracker_.active()) EndLevel("unfinished");
}

void AutoplayBot::EndLevel(const char* outcome) {
  LevelReport report = levelTracker_.End(outcome, PlayerPrefs::GetInt("coins"), Time::time);
  std::printf("%s\n", FormatLevelReport(report).c_str());
  std::fflush(stdout);
}

void AutoplayBot::Observe() {
  if (!coinsRead_) {
    coinsAtStart_ = PlayerPrefs::GetInt("coins");
    coinsRead_ = true;
  }
  std::vector<GameObject*>& players = observed_;
  Scene::FindGameObjectsWithTag("Player", players);
  auto* playerStats = players.empty() ? nullptr : players.front()->GetComponent<EntityStats>();
  levelTracker_.PlayerPool(playerStats ? HealthAndShield(*playerStats) : -1);
  if (players.empty()) {
    // Between scenes, or on the title screen: nothing to count.
    aliveLastFrame_.clear();
    finished_ = levelsWon_ >= levels_;
    return;
  }
  // The next level (or a retry) is the arena loaded anew, with a new player in it.
  if (players.front()->GetInstanceID() != levelPlayerId_) {
    StartLevel();
    levelPlayerId_ = players.front()->GetInstanceID();
    hasWinScreen_ = hasLoseScreen_ = false;
    for (Transform* t : Scene::FindObjectsOfType<Transform>(true)) {
      hasWinScreen_ |= t->gameObject()->name == "WinUI";
      hasLoseScreen_ |= t->gameObject()->name == "LoseUI";
    }
    // The tutorial is no level: the bot only passes through it.
    if (!Scene::FindObjectOfType<TutorialManager>()) {
      auto* db = AssetDatabase::Main();
      auto* wonSoFar = db ? db->Get<IntSO>("flow/level_count") : nullptr;
      levelTracker_.Begin(wonSoFar ? wonSoFar->Integer + 1 : 1, PlayerPrefs::GetInt("coins"), Time::time);
    }
  }
  if (!Alive(players.front()) && !playerDead_) {
    playerDead_ = true;
    ++deaths_;
    if (levelTracker_.active()) EndLevel("lost");
  }
  aliveNow_.clear();
  Scene::FindGameObjectsWithTag("Enemy", observed_);
  for (GameObject* enemy : observed_)
    if (auto* stats = enemy->GetComponent<EntityStats>(); stats && stats->isAlive)
      aliveNow_.emplace_back(enemy->GetInstanceID(), stats->entityData);
  std::sort(aliveNow_.begin(), aliveNow_.end());
  for (const auto& [id, kind] : aliveLastFrame_) {
    auto at = std::lower_bound(aliveNow_.begin(), aliveNow_.end(), id,
                               [](const auto& alive, int64_t wanted) { return alive.first < wanted; });
    if (at != aliveNow_.end() && at->first == id) continue;
    ++kills_;
    // "fighters/grunt" is a grunt.
    std::string name = kind ? kind->name.substr(kind->name.rfind('/') + 1) : "unknown";
    levelTracker_.Kill(name.empty() ? "unknown" : name);
  }
  enemySeen_ |= !aliveNow_.empty();
  std::swap(aliveLastFrame_, aliveNow_);
  if (!levelCounted_ && !playerDead_) {
    bool won = false;
    if (hasWinScreen_) {
      won = Scene::Find("WinUI") != nullptr;
    } else if (auto* end = Scene::FindObjectOfType<LevelEndLog>()) {
      won = end->won;
    } else {
      won = enemySeen_ && aliveLastFrame_.empty();
    }
    if (won) {
      levelCounted_ = true;
      ++levelsWon_;
      if (levelTracker_.active()) EndLevel("won");
    }
  }
  finished_ = levelsWon_ >= levels_ || (playerDead_ && !hasLoseScreen_);
}

void AutoplayBot::StartLevel() {
  // A level left without a win or a death (the scene changed under it) is reported as it stood.
  if (levelTracker_.active()) EndLevel("unfinished");
  aliveLastFrame_.clear();
  enemySeen_ = false;
  levelCounted_ = false;
  playerDead_ = false;
  // The old scene's widgets are gone; fingers still down on them are lifted.
  ReleaseFingers();
  for (auto& [finger, frames] : controls_->fingerUpIn) Input::TouchUp(finger, controls_->fingerAt[finger]);
  controls_ = std::make_unique<Controls>();
  avoidUntil_.clear();
  trackedId_ = 0;
  chipsKnown_ = augmentsKnown_ = -1;
  loadoutStep_ = -1;
}

// What the bot sees this frame.
struct AutoplayBot::Perception {
  GameObject* player = nullptr;
  Vector3 me{0.f};
  GameObject* target = nullptr;
  float targetDistance = 1e9f;
  bool threatened = false, rangedThreat = false;
  int crowd = 0;                      ///< living enemies within kCrowdReach
  std::optional<Vector2> trapEscape;  ///< the way out of a trap about to hurt, once noticed
  Vector3 crowdCentre{0.f};
};

// The one move the bot makes this frame.
struct AutoplayBot::Choice {
  enum class Move { Idle, Roll, Block, StayBehindShield, BreakAway, Approach, Attack } move = Move::Idle;
  Vector2 direction{0, 0};
  int slot = -1;
};

void AutoplayBot::Drive() {
  // Widgets are placed by the UI pass later in this phase; place them now so a
  // touch lands where the button is drawn (the first frame has no layout yet).
  if (UISystem* ui = UISystem::Get()) ui->Layout();
  Controls& c = *controls_;
  if (!c.stick) c.stick = Scene::FindObjectOfType<Joystick>();
  if (c.buttons.empty()) {
    for (auto* b : Scene::FindObjectsOfType<PlayerActionButton>())
      c.buttons[b->normalAction] = {b, dynamic_cast<PlayerActionButtonHoldActivator*>(b) != nullptr};
  }
  if (PressScreenButtons()) return;
  if (PressStartWhenWaiting()) return;
  Perception seen = Perceive();
  if (!seen.player) return;
  if (VisitLoadout(seen)) return;
  Act(Choose(seen), seen);
}

// The title screen's play button and the lose screen's retry; true while one
// is on show. A press that did not take (a fade still covering the screen) is
// tried again a second later.
bool AutoplayBot::PressScreenButtons() {
  for (const char* name : {"PlayButton", "RetryButton"})
    if (PressButtonNamed(name)) return true;
  // A first start sends the player to the tutorial; the bot goes back to the menu from it,
  // as a player who knows the game would.
  // The button first: looking for it by name is cheap, and the type scan runs only where it shows.
  if (Scene::Find("MenuButton") && Scene::FindObjectOfType<TutorialManager>() && PressButtonNamed("MenuButton"))
    return true;
  return false;
}

bool AutoplayBot::PressButtonNamed(const char* name) { return PressButton(Scene::Find(name)); }

bool AutoplayBot::PressButton(GameObject* go) {
  Button* button = go ? go->GetComponent<Button>() : nullptr;
  RectTransform* rt = button ? RectOf(button) : nullptr;
  if (!rt) return false;
  if (Time::unscaledTime - buttonPressedAt_ > 1.f && !controls_->fingerUpIn.count(kMenuFinger)) {
    Vector2 at = rt->worldRect().center();
    Input::TouchDown(kMenuFinger, at);
    controls_->fingerAt[kMenuFinger] = at;
    controls_->fingerUpIn[kMenuFinger] = 2;
    buttonPressedAt_ = Time::unscaledTime;
  }
  return true;
}

// Between fights, a chip picked up since the last look sends the bot to the loadout
// screen through the pause menu, where it equips the newest ability or augment into
// the slot the screen opens on, then plays on: a player trying out what they found.
// True while a visit is under way. A screen that does not come within a few seconds
// is left the way back, so a visit never leaves the game paused.
bool AutoplayBot::VisitLoadout(const Perception& seen) {
  enum Step { kPause, kAbilities, kList, kEquip, kBack, kResume, kDone };
  const float now = Time::unscaledTime;
  if (loadoutStep_ < 0) {
    if (seen.target || seen.threatened || now < nextLoadoutLook_) return false;
    nextLoadoutLook_ = now + 1.f;
    EntityAbilityList* owned = ChipPickupable::findPlayerInventory ? ChipPickupable::findPlayerInventory() : nullptr;
    if (!owned || !Scene::Find("PauseButton")) return false;
    const int abilities = int(owned->AbilityList.size()), augments = int(owned->augmentList.size());
    const int chips = abilities + augments + int(owned->passiveList.size());
    const bool firstLook = chipsKnown_ < 0;
    const int before = chipsKnown_;
    const int augmentsBefore = augmentsKnown_;
    chipsKnown_ = chips;
    augmentsKnown_ = augments;
    if (firstLook || chips <= before) return false;  // what the level started with is nothing new
    equipAugment_ = augments > augmentsBefore;
    ReleaseFingers();
    loadoutStep_ = kPause;
    loadoutStepSince_ = loadoutVisitSince_ = now;
  }
  if (loadoutStep_ >= kDone) {
    // A resume that did not take (the pause menu still sliding in) is pressed again.
    if (!Scene::Find("PauseButton") && Scene::Find("ResumeButton") && now - loadoutVisitSince_ < 30.f) {
      loadoutStep_ = kResume;
      return true;
    }
    loadoutStep_ = -1;
    return false;
  }
  GameObject* button = nullptr;
  switch (loadoutStep_) {
    case kPause:
      button = Scene::Find("PauseButton");
      break;
    case kAbilities:
      button = Scene::Find("AbilitiesButton");
      break;
    case kList:
      button = Scene::Find(equipAugment_ ? "ListAugmentsButton" : "ListAbilitiesButton");
      break;
    case kEquip:
      button = NewestItemsEquipButton();
      break;
    case kBack:
      button = Scene::Find("BackButton");
      break;
    case kResume:
      button = Scene::Find("ResumeButton");
      break;
  }
  const float pressedBefore = buttonPressedAt_;
  if (PressButton(button)) {
    if (buttonPressedAt_ != pressedBefore) {
      ++loadoutStep_;
      loadoutStepSince_ = now;
    }
  } else if (now - loadoutStepSince_ > 4.f) {
    // Not on screen: from inside the loadout screen go back, from the pause menu resume, else stop.
    switch (loadoutStep_) {
      case kPause:
        loadoutStep_ = kDone;
        break;
      case kAbilities:
        loadoutStep_ = kResume;
        break;
      case kList:
      case kEquip:
        loadoutStep_ = kBack;
        break;
      default:
        ++loadoutStep_;
        break;
    }
    loadoutStepSince_ = now;
  }
  return true;
}

GameObject* AutoplayBot::NewestItemsEquipButton() const {
  auto* screen = Scene::FindObjectOfType<CanvasAbilityHelper>();
  if (!screen) return nullptr;
  for (auto it = screen->spawnedItems.rbegin(); it != screen->spawnedItems.rend(); ++it) {
    if (!*it) continue;
    Transform* item = (*it)->transform();
    for (int i = 0; i < item->childCount(); ++i) {
      GameObject* child = item->GetChild(i)->gameObject();
      if (child->name == "EquipButton" && child->activeInHierarchy()) return child;
    }
  }
  return nullptr;
}

// Play starts when someone presses the start button; true while it has not.
bool AutoplayBot::PressStartWhenWaiting() {
  if (GameStateManager::IsPlaying()) return false;
  Controls& c = *controls_;
  // Press again if a press did not take (the button appeared late).
  if (c.startPressed && Time::unscaledTime - startPressedAt_ > 1.f) c.startPressed = false;
  if (!c.startPressed) {
    if (GameObject* go = Scene::Find("StartButton")) c.startButton = go->GetComponent<Button>();
    if (RectTransform* rt = c.startButton ? RectOf(c.startButton.get()) : nullptr) {
      Vector2 at = rt->worldRect().center();
      Input::TouchDown(kMenuFinger, at);
      c.fingerAt[kMenuFinger] = at;
      c.fingerUpIn[kMenuFinger] = 2;
      c.startPressed = true;
      startPressedAt_ = Time::unscaledTime;
    }
  }
  return true;
}

AutoplayBot::Perception AutoplayBot::Perceive() {
  Perception p;
  Scene::FindGameObjectsWithTag("Player", players_);
  if (players_.empty()) return p;
  p.player = players_.front();
  p.me = p.player->transform()->position();

  // The nearest enemy, passing over one that has shrugged off our hits for a
  // while (a raised guard): another enemy, or the same one later, is better.
  const float now = Time::time;
  float best = 1e9f;
  Scene::FindGameObjectsWithTag("Enemy", enemies_);
  for (GameObject* enemy : enemies_) {
    if (!enemy->activeInHierarchy() || !Alive(enemy)) continue;
    Vector3 at = enemy->transform()->position();
    float d = GroundDistance(p.me, at);
    if (d < kCrowdReach) ++p.crowd, p.crowdCentre += at;
    float rank = d;
    // Among those in reach, finish the most hurt one: a kill takes a fist out of the fight.
    if (d <= kAttackReach + 1.f) {
      if (auto* stats = enemy->GetComponent<EntityStats>()) {
        rank = d * 0.2f + 0.5f * float(HealthAndShield(*stats)) - 10.f;
      }
    }
    // One that has shrugged off our blows for a while comes last, however close.
    if (auto skip = avoidUntil_.find(enemy->GetInstanceID()); skip != avoidUntil_.end() && skip->second > now)
      rank += 60.f;
    if (rank < best) best = rank, p.target = enemy;
    if (const AbilityFunctional* swing = Swinging(enemy, p.me)) {
      if (swing->castType == CastType::ranged ? d < kShotReach * 2.f : d < kThreatReach) {
        p.threatened = true;
        p.rangedThreat |= swing->castType == CastType::ranged;
      }
    }
  }
  if (Incoming(p.me, shots_)) p.threatened = p.rangedThreat = true;
  p.threatened = Noticed(p.threatened, now);
  Scene::FindObjectsOfType(traps_);
  p.trapEscape = TrapEscape(p.me, traps_);
  if (!p.trapEscape) {
    trapSince_ = -1.f;
  } else if (trapSince_ < 0.f) {
    trapSince_ = now;
  } else if (now - trapSince_ < reactionDelay_) {
    p.trapEscape.reset();
  }
  if (p.target) p.targetDistance = GroundDistance(p.me, p.target->transform()->position());
  if (p.crowd > 0) p.crowdCentre /= float(p.crowd);
  TrackProgress(p.target, p.targetDistance <= kAttackReach, now);
  return p;
}

// A person sees a wind-up or a shot a reaction time after it starts, and now and
// then misses one altogether; the bot answers a threat only once it has "seen" it.
bool AutoplayBot::Noticed(bool threatNow, float now) {
  if (!threatNow) {
    threatSince_ = -1.f;
    return false;
  }
  if (threatSince_ < 0.f) {
    threatSince_ = now;
    std::normal_distribution<float> reaction(kReactionMean, kReactionSpread);
    reactionDelay_ = std::clamp(reaction(rng_), kReactionMin, kReactionMax);
    threatMissed_ = std::uniform_real_distribution<float>(0.f, 1.f)(rng_) < kMissedThreats;
  }
  return !threatMissed_ && now - threatSince_ >= reactionDelay_;
}

int AutoplayBot::SlotFor(int useValue, GameObject* player) const {
  const SlotUse use = SlotUse(useValue);
  auto* eam = player->GetComponent<EntityActionManager>();
  for (auto& [slot, button] : controls_->buttons) {
    if (!eam || slot >= int(eam->actionHolders.size()) || !eam->actionHolders[slot]) continue;
    EntityActionHolder* holder = eam->actionHolders[slot].get();
    AbilityFunctional* ability = holder->ability;
    if (!ability) continue;
    SlotUse u = ability->castType == CastType::block ? SlotUse::Block
                : ability->name == "Dodge"           ? SlotUse::Dodge
                : ability->neutral                   ? SlotUse::Other
                                                     : SlotUse::Attack;
    if (u != use) continue;
    if (use == SlotUse::Attack && holder->state != EntityActionHolder::AbilityState::ready) continue;
    return slot;
  }
  return -1;
}

AutoplayBot::Choice AutoplayBot::Choose(const Perception& seen) {
  using Move = Choice::Move;
  Controls& c = *controls_;
  const float now = Time::time;
  Choice choice;
  if (seen.trapEscape) {
    choice.move = Move::BreakAway;
    choice.direction = *seen.trapEscape;
    return choice;
  }
  if (!seen.target) return Explore(seen);

  if (seen.threatened && now >= nextDefenceTime_) {
    nextDefenceTime_ = now + 1.2f;
    std::uniform_real_distribution<float> coin(0.f, 1.f);
    int dodge = SlotFor(int(SlotUse::Dodge), seen.player), block = SlotFor(int(SlotUse::Block), seen.player);
    // Shots are blocked (a roll rarely clears a volley); blows are rolled away from or blocked.
    if (dodge >= 0 && (block < 0 || (!seen.rangedThreat && coin(rng_) < 0.4f))) {
      // Roll away sideways.
      Vector3 away = seen.me - seen.target->transform()->position();
      choice.direction =
          glm::length(Vector2(away.x, away.z)) > 1e-3f ? glm::normalize(Vector2(-away.z, away.x)) : Vector2(1, 0);
      choice.move = Move::Roll;
      choice.slot = dodge;
      return choice;
    }
    if (block >= 0) {
      choice.move = Move::Block;
      choice.slot = block;
      return choice;
    }
  }
  if (!c.held.empty() && now < blockUntil_) {
    choice.move = Move::StayBehindShield;
    return choice;
  }

  // Crowded: break away from the pack (toward open floor) so they come at us
  // one or two at a time.
  if (seen.crowd >= kCrowd && now >= nextBreakTime_) {
    breakUntil_ = now + 1.0f;
    nextBreakTime_ = now + 4.f;
    Vector3 away = seen.me - seen.crowdCentre;
    away.y = 0;
    Vector3 open = -seen.me;  // the middle of the room
    open.y = 0;
    Vector3 run = (glm::length(away) > 1e-3f ? glm::normalize(away) : Vector3(1, 0, 0)) +
                  (glm::length(open) > 1e-3f ? glm::normalize(open) * 0.6f : Vector3(0.f));
    breakDir_ = glm::length(run) > 1e-3f ? glm::normalize(Vector2(run.x, run.z)) : Vector2(1, 0);
  }
  if (now < breakUntil_) {
    choice.move = Move::BreakAway;
    choice.direction = breakDir_;
    return choice;
  }

  Vector3 to = seen.target->transform()->position() - seen.me;
  Vector2 dir = glm::length(Vector2(to.x, to.z)) > 1e-3f ? glm::normalize(Vector2(to.x, to.z)) : Vector2(0, 1);
  const float best = seen.targetDistance;

  if (best > kAttackReach) {
    // Walls and other fighters can pin us; after a while without progress, slide sideways.
    if (best < lastDistance_ - 0.05f) {
      lastDistance_ = best;
      stuckSince_ = now;
    } else if (now - stuckSince_ > 1.5f) {
      sidestep_ = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1.f : -1.f;
      stuckSince_ = now;
      lastDistance_ = best;
    }
    if (sidestep_ != 0.f && now - stuckSince_ < 0.6f)
      dir = glm::normalize(dir + sidestep_ * Vector2(-dir.y, dir.x) * 1.5f);
    else
      sidestep_ = 0.f;
    choice.move = Move::Approach;
    choice.direction = dir;
    return choice;
  }

  lastDistance_ = 1e9f;
  stuckSince_ = now;
  // In reach: stand (casts turn toward the target anyway) and swing in short
  // strings with a breath between them, so the fighter is back on its feet, free
  // to block or roll, when the next enemy winds up.
  choice.move = Move::Attack;
  if (now < nextAttackTime_) return choice;
  // Seen a reaction time late, like the threats: the string stops for a guard that went up.
  if (Guarding(seen.target)) {
    nextAttackTime_ = now + kReactionMean;
    return choice;
  }
  choice.slot = SlotFor(int(SlotUse::Attack), seen.player);
  if (choice.slot < 0) return choice;
  if (++stringHits_ >= std::uniform_int_distribution<int>(2, 4)(rng_)) {
    stringHits_ = 0;
    nextAttackTime_ = now + std::uniform_real_distribution<float>(kBreathMin, kBreathMax)(rng_);
  } else {
    nextAttackTime_ = now + std::uniform_real_distribution<float>(0.2f, 0.35f)(rng_);
  }
  return choice;
}

// No enemy about: walk on toward the next room with a fight in it. Props and
// traps can block the straight walk; after a while without headway, slide sideways.
AutoplayBot::Choice AutoplayBot::Explore(const Perception& seen) {
  Choice choice;
  std::optional<Vector3> waypoint = NextArenaWaypoint(seen.me);
  if (!waypoint) return choice;
  Vector3 to = *waypoint - seen.me;
  to.y = 0;
  if (glm::length(to) < 0.5f) return choice;
  const float now = Time::time;
  if (GroundDistance(seen.me, exploreFrom_) > 0.5f) {
    exploreFrom_ = seen.me;
    exploreSince_ = now;
  } else if (now - exploreSince_ > 1.5f) {
    exploreSince_ = now;
    exploreSidestepUntil_ = now + 0.6f;
    sidestep_ = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1.f : -1.f;
  }
  Vector2 dir = glm::normalize(Vector2(to.x, to.z));
  if (now < exploreSidestepUntil_) dir = glm::normalize(dir + sidestep_ * Vector2(-dir.y, dir.x) * 1.5f);
  choice.move = Choice::Move::Approach;
  choice.direction = dir;
  return choice;
}

void AutoplayBot::Act(const Choice& choice, const Perception& seen) {
  using Move = Choice::Move;
  const float now = Time::time;
  Controls& c = *controls_;
  // Let go of a raised block once the danger has passed.
  if (!c.held.empty() && now >= blockUntil_ && choice.move != Move::Block) {
    for (int slot : std::vector<int>(c.held.begin(), c.held.end())) Hold(slot, false);
  }
  switch (choice.move) {
    case Move::Idle:
    case Move::StayBehindShield:
      Steer({0, 0});
      break;
    case Move::Roll:  // aim the stick, then tap
      Steer(choice.direction);
      Tap(choice.slot);
      break;
    case Move::Block:
      Steer({0, 0});
      Hold(choice.slot, true);
      blockUntil_ = now + 0.7f;
      break;
    case Move::BreakAway:
    case Move::Approach:
      Steer(AroundTraps(seen.me, choice.direction, traps_));
      break;
    case Move::Attack:
      Steer({0, 0});
      if (choice.slot >= 0) Tap(choice.slot);
      break;
  }
}

void AutoplayBot::TrackProgress(GameObject* target, bool inReach, float now) {
  if (!target) return;
  auto* stats = target->GetComponent<EntityStats>();
  int64_t pool = stats ? HealthAndShield(*stats) : 0;
  // Only time spent in reach counts: walking up to an enemy is not failing to hurt it.
  if (target->GetInstanceID() != trackedId_ || pool < trackedPool_ || !inReach) {
    trackedId_ = target->GetInstanceID();
    trackedPool_ = pool;
    trackedSince_ = now;
  } else if (now - trackedSince_ > 4.f) {
    avoidUntil_[trackedId_] = now + 5.f;
    trackedId_ = 0;
  }
}

void AutoplayBot::Steer(Vector2 direction) {
  Controls& c = *controls_;
  RectTransform* rt = c.stick ? RectOf(c.stick.get()) : nullptr;
  if (!rt) return;
  Rect r = rt->worldRect();
  if (glm::length(direction) < 1e-3f) {
    if (c.stickDown) {
      Input::TouchUp(kStickFinger, c.stickCentre);
      c.stickDown = false;
    }
    return;
  }
  c.stickCentre = r.center();
  float radius = 0.5f * std::min(r.width, r.height);
  Vector2 at = c.stickCentre + glm::normalize(direction) * radius * 0.9f;
  if (!c.stickDown) {
    Input::TouchDown(kStickFinger, c.stickCentre);
    c.stickDown = true;
  }
  Input::TouchMove(kStickFinger, at);
}

void AutoplayBot::Tap(int slot) {
  Controls& c = *controls_;
  auto it = c.buttons.find(slot);
  if (it == c.buttons.end() || !it->second.button) return;
  int finger = kButtonFinger + slot;
  if (c.fingerUpIn.count(finger)) return;  // still pressed from the last tap
  RectTransform* rt = RectOf(it->second.button.get());
  if (!rt) return;
  Vector2 at = rt->worldRect().center();
  Input::TouchDown(finger, at);
  c.fingerAt[finger] = at;
  c.fingerUpIn[finger] = 2;
}

void AutoplayBot::Hold(int slot, bool down) {
  Controls& c = *controls_;
  auto it = c.buttons.find(slot);
  if (it == c.buttons.end() || !it->second.button) return;
  int finger = kButtonFinger + slot;
  RectTransform* rt = RectOf(it->second.button.get());
  if (!rt) return;
  Vector2 at = rt->worldRect().center();
  if (down && !c.held.count(slot)) {
    Input::TouchDown(finger, at);
    c.held.insert(slot);
  } else if (!down && c.held.count(slot)) {
    Input::TouchUp(finger, at);
    c.held.erase(slot);
  }
}

void AutoplayBot::ReleaseFingers() {
  Controls& c = *controls_;
  if (c.stickDown) Input::TouchUp(kStickFinger, c.stickCentre), c.stickDown = false;
  for (int slot : std::vector<int>(c.held.begin(), c.held.end())) Hold(slot, false);
}

}  // namespace game
