// Fighters from the combat tests' template beside copies of the shipped trap and prop prefabs.
#pragma once

#include <memory>
#include <string>

#include "combat/CombatFixture.h"
#include "core/GameStateManager.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"

namespace arena_test {

class ArenaTest : public combat_test::CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    db = std::make_unique<engine::AssetDatabase>(BRAWLER_ASSET_DIR);
    engine::AssetDatabase::SetMain(db.get());
    ASSERT_EQ(db->LoadAll(), 0);
    game = scene->CreateGameObject("Managers")->AddComponent<game::GameStateManager>();
  }
  void TearDown() override {
    CombatTest::TearDown();
    engine::AssetDatabase::SetMain(nullptr);
  }
  engine::Prefab& Template(const std::string& id) {
    engine::Prefab* p = db->FindPrefab(id);
    EXPECT_NE(p, nullptr) << id;
    return *p;
  }
  /// A copy of a shipped prefab at `pos`, its first frame run.
  engine::GameObject* Place(const std::string& id, engine::Vector3 pos) {
    engine::GameObject* go = engine::Instantiate(Template(id), pos, engine::math::identity);
    Settle();
    return go;
  }
  static void MoveTo(const combat_test::Fighter& f, engine::Vector3 pos) { f.root->transform()->SetPosition(pos); }
  void SetPlay(bool play) {
    game->gameState = play ? game::GameStateManager::GameState::Play : game::GameStateManager::GameState::Start;
  }

  std::unique_ptr<engine::AssetDatabase> db;
  game::GameStateManager* game = nullptr;
};

}  // namespace arena_test
