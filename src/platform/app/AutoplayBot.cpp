#include "platform/app/AutoplayBot.h"

#include <algorithm>
#include <map>
#include <vector>

#include "combat/EntityCasting.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerActionButton.h"

namespace engine {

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
// Projectiles nearer than this are answered.
constexpr float kShotReach = 6.f;

// What the bot does with a slot, read from the ability the slot holds (a person
// reads the button's icon).
enum class SlotUse { Attack, Block, Dodge, Other };

float GroundDistance(Vector3 a, Vector3 b) {
  a.y = b.y = 0.f;
  return glm::length(a - b);
}

bool Alive(GameObject* fighter) {
  auto* stats = fighter->GetComponent<game::EntityStats>();
  return stats && stats->isAlive;
}

// The attack `enemy` is playing toward `me` (the animation a person watches
// for), or null.
const game::AbilityFunctional* Swinging(GameObject* enemy, Vector3 me) {
  auto* animator = enemy->GetComponentInChildren<Animator>();
  auto* slots = enemy->GetComponent<game::EntityActionManager>();
  if (!animator || !slots) return nullptr;
  const std::string& state = animator->GetCurrentStateName();
  const game::AbilityFunctional* playing = nullptr;
  for (auto& holder : slots->actionHolders) {
    game::AbilityFunctional* a = holder ? holder->ability : nullptr;
    if (a && !a->neutral && a->castType != game::CastType::block && a->animStateName == state) playing = a;
  }
  if (!playing) return nullptr;
  Vector3 toMe = me - enemy->transform()->position();
  Vector3 facing = enemy->transform()->forward();
  toMe.y = facing.y = 0;
  bool facesMe = glm::length(toMe) < 1e-3f || glm::length(facing) < 1e-3f ||
                 glm::dot(glm::normalize(toMe), glm::normalize(facing)) > 0.3f;
  return facesMe ? playing : nullptr;
}

// A projectile close by and closing in.
bool Incoming(Vector3 me) {
  for (GameObject* shot : Scene::FindGameObjectsWithTag("Ranged")) {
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

struct AutoplayBot::Controls {
  Ptr<Joystick> stick;
  Ptr<Button> startButton;
  struct ActionButton {
    Ptr<game::PlayerActionButton> button;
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

AutoplayBot::AutoplayBot(Engine& engine, uint64_t seed)
    : engine_(engine), rng_(seed ^ 0x5eedb07ull), controls_(std::make_unique<Controls>()) {
  systemId_ = engine_.AddSystem(
      FramePhase::PollInput, [this] { Step(); }, kInputOrder);
}

AutoplayBot::~AutoplayBot() { engine_.RemoveSystem(systemId_); }

AutoplayBot::Score AutoplayBot::score() const {
  Score s;
  s.kills = int(enemiesDead_.size());
  s.deaths = playerDead_ ? 1 : 0;
  s.levelsWon = finished_ && !playerDead_ ? 1 : 0;
  s.coins = coinsRead_ ? std::max(0, PlayerPrefs::GetInt("coins") - coinsAtStart_) : 0;
  return s;
}

void AutoplayBot::Step() {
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

void AutoplayBot::Observe() {
  if (!coinsRead_) {
    coinsAtStart_ = PlayerPrefs::GetInt("coins");
    coinsRead_ = true;
  }
  // An enemy that was seen and is no longer found alive (dead, or taken away
  // after its death) counts as a kill.
  std::set<int64_t> alive;
  for (GameObject* enemy : Scene::FindGameObjectsWithTag("Enemy")) {
    if (!enemy->GetComponent<game::EntityStats>()) continue;
    enemiesSeen_.insert(enemy->GetInstanceID());
    if (Alive(enemy)) alive.insert(enemy->GetInstanceID());
  }
  enemiesDead_.clear();
  for (int64_t id : enemiesSeen_)
    if (!alive.count(id)) enemiesDead_.insert(id);
  std::vector<GameObject*> players = Scene::FindGameObjectsWithTag("Player");
  if (!players.empty()) {
    playerSeen_ = true;
    if (!Alive(players.front())) playerDead_ = true;
  }
  bool everyEnemyDead = !enemiesSeen_.empty() && enemiesDead_.size() == enemiesSeen_.size();
  finished_ = playerDead_ || everyEnemyDead;
}

void AutoplayBot::Drive() {
  Controls& c = *controls_;
  Scene* scene = Scene::Active();
  // Widgets are placed by the UI pass later in this phase; place them now so a
  // touch lands where the button is drawn (the first frame has no layout yet).
  if (UISystem* ui = UISystem::Get()) ui->Layout();
  if (!c.stick) c.stick = Scene::FindObjectOfType<Joystick>();
  if (c.buttons.empty()) {
    for (auto* b : Scene::FindObjectsOfType<game::PlayerActionButton>())
      c.buttons[b->normalAction] = {b, dynamic_cast<game::PlayerActionButtonHoldActivator*>(b) != nullptr};
  }

  // Play starts when someone presses the start button.
  if (!game::GameStateManager::IsPlaying()) {
    // Press again if a press did not take (the button appeared late).
    if (c.startPressed && Time::unscaledTime - startPressedAt_ > 1.f) c.startPressed = false;
    if (!c.startPressed) {
      if (GameObject* go = scene->Find("StartButton")) c.startButton = go->GetComponent<Button>();
      if (RectTransform* rt = c.startButton ? RectOf(c.startButton.get()) : nullptr) {
        Vector2 at = rt->worldRect().center();
        Input::TouchDown(kMenuFinger, at);
        c.fingerAt[kMenuFinger] = at;
        c.fingerUpIn[kMenuFinger] = 2;
        c.startPressed = true;
        startPressedAt_ = Time::unscaledTime;
      }
    }
    return;
  }

  std::vector<GameObject*> players = Scene::FindGameObjectsWithTag("Player");
  if (players.empty()) return;
  GameObject* player = players.front();
  Vector3 me = player->transform()->position();

  // The nearest enemy, passing over one that has shrugged off our hits for a
  // while (a raised guard): another enemy, or the same one later, is better.
  const float now = Time::time;
  GameObject* target = nullptr;
  float best = 1e9f;
  bool threatened = false, rangedThreat = false;
  for (GameObject* enemy : Scene::FindGameObjectsWithTag("Enemy")) {
    if (!enemy->activeInHierarchy() || !Alive(enemy)) continue;
    Vector3 at = enemy->transform()->position();
    float d = GroundDistance(me, at);
    auto skip = avoidUntil_.find(enemy->GetInstanceID());
    float rank = skip != avoidUntil_.end() && skip->second > now ? d + 50.f : d;
    // Among those in reach, finish the most hurt one: a kill takes a fist out of the fight.
    if (d <= kAttackReach + 1.f) {
      auto* stats = enemy->GetComponent<game::EntityStats>();
      if (stats) rank = d * 0.2f + 0.5f * float(std::max(0, stats->health) + std::max(0, stats->shield)) - 10.f;
    }
    if (rank < best) best = rank, target = enemy;
    if (const game::AbilityFunctional* swing = Swinging(enemy, me)) {
      if (swing->castType == game::CastType::ranged ? d < kShotReach * 2.f : d < kThreatReach) {
        threatened = true;
        rangedThreat |= swing->castType == game::CastType::ranged;
      }
    }
  }
  if (Incoming(me)) threatened = rangedThreat = true;
  if (target) best = GroundDistance(me, target->transform()->position());
  TrackProgress(target, best <= kAttackReach, now);

  auto slotFor = [&](SlotUse use) -> int {
    auto* eam = player->GetComponent<game::EntityActionManager>();
    for (auto& [slot, button] : c.buttons) {
      if (!eam || slot >= int(eam->actionHolders.size()) || !eam->actionHolders[slot]) continue;
      game::EntityActionHolder* holder = eam->actionHolders[slot].get();
      game::AbilityFunctional* ability = holder->ability;
      if (!ability) continue;
      SlotUse u = ability->castType == game::CastType::block ? SlotUse::Block
                  : ability->name == "Dodge"                 ? SlotUse::Dodge
                  : ability->neutral                         ? SlotUse::Other
                                                             : SlotUse::Attack;
      if (u != use) continue;
      if (use == SlotUse::Attack && holder->state != game::EntityActionHolder::AbilityState::ready) continue;
      return slot;
    }
    return -1;
  };

  // Let go of a raised block once the danger has passed.
  if (!c.held.empty() && now >= blockUntil_) {
    for (int slot : std::vector<int>(c.held.begin(), c.held.end())) Hold(slot, false);
  }

  if (!target) {
    Steer({0, 0});
    return;
  }

  if (threatened && now >= nextDefenceTime_) {
    nextDefenceTime_ = now + 1.2f;
    std::uniform_real_distribution<float> coin(0.f, 1.f);
    int dodge = slotFor(SlotUse::Dodge), block = slotFor(SlotUse::Block);
    // Shots are blocked (a roll rarely clears a volley); blows are rolled away from or blocked.
    if (dodge >= 0 && (block < 0 || (!rangedThreat && coin(rng_) < 0.4f))) {
      // Roll away sideways: aim the stick, then tap.
      Vector3 away = me - target->transform()->position();
      Vector2 side =
          glm::length(Vector2(away.x, away.z)) > 1e-3f ? glm::normalize(Vector2(-away.z, away.x)) : Vector2(1, 0);
      Steer(side);
      Tap(dodge);
      return;
    }
    if (block >= 0) {
      Steer({0, 0});
      Hold(block, true);
      blockUntil_ = now + 0.7f;
      return;
    }
  }
  if (!c.held.empty()) {  // behind the shield: stand still
    Steer({0, 0});
    return;
  }

  // Crowded: break away from the pack (toward open floor) so they come at us
  // one or two at a time.
  int close = 0;
  Vector3 centre{0.f};
  for (GameObject* enemy : Scene::FindGameObjectsWithTag("Enemy")) {
    if (!enemy->activeInHierarchy() || !Alive(enemy)) continue;
    Vector3 at = enemy->transform()->position();
    if (GroundDistance(me, at) < kCrowdReach) ++close, centre += at;
  }
  if (close >= kCrowd && now >= nextBreakTime_) {
    breakUntil_ = now + 1.0f;
    nextBreakTime_ = now + 4.f;
    centre /= float(close);
    Vector3 away = me - centre;
    away.y = 0;
    Vector3 open = -me;  // the middle of the room
    open.y = 0;
    Vector3 run = (glm::length(away) > 1e-3f ? glm::normalize(away) : Vector3(1, 0, 0)) +
                  (glm::length(open) > 1e-3f ? glm::normalize(open) * 0.6f : Vector3(0.f));
    breakDir_ = glm::length(run) > 1e-3f ? glm::normalize(Vector2(run.x, run.z)) : Vector2(1, 0);
  }
  if (now < breakUntil_) {
    Steer(breakDir_);
    return;
  }

  Vector3 to = target->transform()->position() - me;
  Vector2 dir = glm::length(Vector2(to.x, to.z)) > 1e-3f ? glm::normalize(Vector2(to.x, to.z)) : Vector2(0, 1);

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
    Steer(dir);
    return;
  }

  lastDistance_ = 1e9f;
  stuckSince_ = now;
  // In reach: stand (casts turn toward the target anyway) and swing in short
  // strings with a breath between them, so the fighter is back on its feet, free
  // to block or roll, when the next enemy winds up.
  Steer({0, 0});
  if (now < nextAttackTime_) return;
  int slot = slotFor(SlotUse::Attack);
  if (slot < 0) return;
  Tap(slot);
  if (++stringHits_ >= std::uniform_int_distribution<int>(2, 4)(rng_)) {
    stringHits_ = 0;
    nextAttackTime_ = now + std::uniform_real_distribution<float>(0.2f, 0.35f)(rng_);
  } else {
    nextAttackTime_ = now + std::uniform_real_distribution<float>(0.2f, 0.35f)(rng_);
  }
}

void AutoplayBot::TrackProgress(GameObject* target, bool inReach, float now) {
  if (!target) return;
  auto* stats = target->GetComponent<game::EntityStats>();
  int pool = stats ? stats->health + stats->shield : 0;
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

}  // namespace engine
