// Event channels, their listeners and the game-state singleton.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "core/GameEventListener.h"
#include "core/GameStateManager.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

using namespace game;
using engine::GameObject;

namespace {

class EventChannelTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Needed for the calls by name further down, such as `CallMethod` and the wired "Raise".
    RegisterCoreTypes();
  }
  // Assets outlive scenes in the game; here they live in the fixture, past TearDown.
  template <class T>
  T* Make() {
    // The fixture owns the asset and the test gets a plain pointer. Growing the vector moves only
    // the owning pointers, so the ones handed out earlier stay valid.
    assets.push_back(engine::CreateAsset<T>());
    return static_cast<T*>(assets.back().get());
  }
  std::vector<std::unique_ptr<engine::DataAsset>> assets;

  GameEventListener* Listen(GameEvent* channel, const std::string& id, std::vector<std::string>& log) {
    auto* go = scene->CreateGameObject(id);
    // The object is inactive while it is wired because a listener registers when it becomes
    // enabled; on an active object that would happen before `Event` is set. Activation order is
    // therefore registration order. `log` is captured by reference and must outlive every raise.
    go->SetActive(false);
    auto* l = go->AddComponent<GameEventListener>();
    l->Event = channel;
    l->Response.AddListener([&log, id] { log.push_back(id); });
    go->SetActive(true);
    return l;
  }
};

TEST_F(EventChannelTest, NotifiesFromNewestToOldest) {
  auto* channel = Make<GameEvent>();
  std::vector<std::string> log;
  Listen(channel, "A", log);
  Listen(channel, "B", log);
  Listen(channel, "C", log);
  channel->Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventChannelTest, ReEnabledListenerMovesToTheEndAndIsNotifiedFirstOncePerRaise) {
  auto* channel = Make<GameEvent>();
  std::vector<std::string> log;
  auto* a = Listen(channel, "A", log);
  Listen(channel, "B", log);
  a->SetEnabled(false);
  // Disabling removes A and enabling appends it, so the list goes from A, B to B, A. Read from the
  // back that gives A, B, with A present once.
  a->SetEnabled(true);
  channel->Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventChannelTest, ListenerThatDisablesItselfDuringRaiseSkipsNoOne) {
  auto* channel = Make<GameEvent>();
  std::vector<std::string> log;
  Listen(channel, "A", log);
  auto* b = Listen(channel, "B", log);
  Listen(channel, "C", log);
  // B leaves at index 1 while the raise is under way, and C slides from index 2 to 1. Going
  // backwards, the next index is 0, which is still A, so no listener is missed and C is not called
  // twice.
  b->Response.AddListener([b] { b->SetEnabled(false); });
  channel->Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(channel->eventListeners.size(), 2u);
}

TEST_F(EventChannelTest, ResponseThatRemovesSeveralListenersDoesNotReadPastTheEnd) {
  auto* channel = Make<GameEvent>();
  std::vector<std::string> log;
  auto* a = Listen(channel, "A", log);
  auto* b = Listen(channel, "B", log);
  auto* c = Listen(channel, "C", log);
  // C is newest and runs first, at index 2. Its response empties the list, so the raise must check
  // the current size before it reads index 1; A and B are gone and must stay silent.
  c->Response.AddListener([&] {
    c->SetEnabled(false);
    b->SetEnabled(false);
    a->SetEnabled(false);
  });
  channel->Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"C"}));
}

TEST_F(EventChannelTest, RegisteringTwiceOrUnregisteringAStrangerChangesNothing) {
  auto* channel = Make<GameEvent>();
  std::vector<std::string> log;
  auto* a = Listen(channel, "A", log);
  // `Listen` has already registered A through activation. A second entry would make the log read
  // A, A.
  channel->RegisterListener(a);
  // Never attached to an object or given a channel, so it is not in the list that it is asked to
  // leave.
  GameEventListener stranger;
  channel->UnregisterListener(&stranger);
  channel->Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"A"}));
  auto* empty = Make<GameEvent>();
  empty->Raise();  // no listeners: nothing happens
}

TEST_F(EventChannelTest, DestroyedListenerLeavesTheChannel) {
  auto* channel = Make<GameEvent>();
  std::vector<std::string> log;
  auto* a = Listen(channel, "A", log);
  // Destroying the owner must unregister the listener as disabling does, or the next raise would
  // call a component that no longer exists.
  engine::DestroyImmediate(a->gameObject());
  EXPECT_TRUE(channel->eventListeners.empty());
  channel->Raise();
  EXPECT_TRUE(log.empty());
}

TEST_F(EventChannelTest, GameObjectChannelPassesItsArgumentAndCanBeWiredToAssetMethods) {
  // Two channels of different kinds: `hits` carries an object, `relay` carries nothing. The log
  // entry proves that the wired call went through to the second channel's own listener.
  auto* hits = Make<GameObjectEvent>();
  auto* relay = Make<GameEvent>();
  std::vector<std::string> log;
  Listen(relay, "Relay", log);

  auto* go = scene->CreateGameObject("Listener");
  go->SetActive(false);
  auto* l = go->AddComponent<GameObjectEventListener>();
  l->Event = hits;
  engine::GameObject* received = nullptr;
  // The code listener receives the raised object, while the wired "Raise" call takes no argument;
  // both sit in the same response and both must run.
  l->Response.AddListener([&](GameObject* g) { received = g; });
  // A wired call from data: raise another channel (an asset target).
  l->Response.persistentCalls.push_back({engine::Ptr<engine::Object>(relay), "", "Raise", {}, false});
  go->SetActive(true);

  auto* victim = scene->CreateGameObject("Victim");
  hits->Raise(victim);
  EXPECT_EQ(received, victim);
  EXPECT_EQ(log, (std::vector<std::string>{"Relay"}));
}

TEST_F(EventChannelTest, NewestGameStateManagerWins) {
  auto* first = scene->CreateGameObject("GM1")->AddComponent<GameStateManager>();
  // A tracked pointer reads as null once its component is destroyed, where a raw pointer would
  // dangle.
  engine::Ptr<GameStateManager> firstPtr = first;
  auto* second = scene->CreateGameObject("GM2")->AddComponent<GameStateManager>();
  // The new manager takes over as soon as it is added, before a frame runs; the old one is checked
  // only after a frame.
  EXPECT_EQ(GameStateManager::Instance.get(), second);
  Frames(1);
  EXPECT_FALSE(firstPtr) << "the older manager component is destroyed";
  EXPECT_TRUE(second->playerAlive) << "playerAlive is set when first active";
  EXPECT_EQ(second->gameState, GameStateManager::GameState::Start);
}

TEST_F(EventChannelTest, PlayerDeathEndsPlayAndALaterStartGameKeepsPlayerDead) {
  auto* gm = scene->CreateGameObject("GM")->AddComponent<GameStateManager>();
  Frames(1);
  // Reached only through wired responses: call them by name as data would.
  ASSERT_TRUE(engine::CallMethod(*gm, "StartGame"));
  EXPECT_EQ(gm->gameState, GameStateManager::GameState::Play);
  ASSERT_TRUE(engine::CallMethod(*gm, "OnPlayerDied"));
  EXPECT_EQ(gm->gameState, GameStateManager::GameState::End);
  EXPECT_FALSE(gm->playerAlive);
  // Starting again changes the game state alone and does not revive the player, so `gameState` and
  // `playerAlive` have to be read separately.
  gm->StartGame();
  EXPECT_EQ(gm->gameState, GameStateManager::GameState::Play);
  EXPECT_FALSE(gm->playerAlive);
}

}  // namespace
