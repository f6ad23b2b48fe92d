// The HUD's parts on small fixtures: the combo's timing and pay, the bars'
// broken-off pieces, the camera culler, and the level manager's bad input.
#include <gtest/gtest.h>

#include "flow/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/CamFollow.h"
#include "player/CameraCuller.h"
#include "player/ComboTextHandler.h"
#include "support/EngineFixture.h"
#include "ui/BarCutFallDown.h"
#include "ui/BarScript.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Builds small scenes by hand and checks the combo's count, timer and coins, the pieces a bar
// sheds, the hiding of scenery in front of the camera, and the steps of a combo. ComboTest and
// BarTest wire the components' public fields themselves and then run one frame, so the parts have
// started before a test calls them. The tests then call a part, let time pass with Tick and read
// its fields. Combo coins go to PlayerPrefs, which ComboTest empties first so that balances count
// from 0.
class ComboTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlayerPrefs::DeleteAll();
    GameObject* hud = scene->CreateGameObject("HUD");
    popup = GameObject::Create("Popup", hud->transform());
    combo = hud->AddComponent<game::ComboTextHandler>();
    combo->textHolder = popup->transform();
    combo->comboText = GameObject::Create("Count", popup->transform())->AddComponent<engine::Text>();
    combo->comboDescriptionText = GameObject::Create("Line", popup->transform())->AddComponent<engine::Text>();
    enemy = scene->CreateGameObject("Enemy");
    // After this frame the popup is hidden, which the first test checks before any hit.
    Frames(1);
  }
  GameObject* popup = nullptr;
  GameObject* enemy = nullptr;
  game::ComboTextHandler* combo = nullptr;
};

TEST_F(ComboTest, EachHitPaysHalfItsCountRoundedUpAndTheComboEndsTwoSecondsAfterTheLastHit) {
  EXPECT_FALSE(popup->activeSelf());
  combo->AddToCombo(enemy);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(combo->comboDescriptionText->text, "HITS! \n 1x Coins ");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), 1);
  combo->AddToCombo(enemy);
  Tick(1.5f);
  combo->AddToCombo(enemy);
  EXPECT_EQ(combo->comboText->text, "3");
  EXPECT_EQ(combo->comboModifier, 2);
  // Hits 1, 2 and 3 pay 1, 1 and 2 coins, 4 in all.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), 4);

  // This is 2.7 s after the second hit but 1.2 s after the third, so the combo survives only
  // because each hit restarts the two seconds.
  Tick(1.2f);  // past 1 s the texts are invisible, the combo still runs
  EXPECT_LE(combo->comboText->color.a, 0.f);
  EXPECT_TRUE(combo->comboed);
  // Now 2.1 s since the last hit, just past the limit.
  Tick(0.9f);
  EXPECT_FALSE(combo->comboed);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(combo->comboText->text, "0");

  // Coins paid in between (a reward) are kept; the new combo starts at 1.
  engine::PlayerPrefs::SetInt("coins", 54);
  combo->AddToCombo(enemy);
  EXPECT_EQ(combo->comboAmount, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), 55);
  // With the hit above, ten hits pay 1+1+2+2+3+3+4+4+5+5 = 30.
  for (int hit = 2; hit <= 10; ++hit) combo->AddToCombo(enemy);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), 54 + 30);
  // Stored at once: a fresh read of the file sees the balance.
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), 84);
}

TEST_F(ComboTest, TheComboTimerStandsStillWhilePaused) {
  combo->AddToCombo(enemy);
  engine::Time::timeScale = 0.f;
  // Well over the two seconds that end a combo, so a timer running on unscaled time would fail
  // here.
  Tick(5.f);
  EXPECT_TRUE(combo->comboed);
  EXPECT_FLOAT_EQ(combo->comboTimer, 0.f);
  // timeScale is static, so it is put back rather than left at 0 for whatever runs next.
  engine::Time::timeScale = 1.f;
}

class BarTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* canvas = scene->CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    GameObject* barObject = GameObject::Create("Bar", canvas->transform());
    barObject->AddComponent<engine::RectTransform>();
    bar = barObject->AddComponent<game::BarScript>();
    bar->uiFill = GameObject::Create("Fill", barObject->transform())->AddComponent<engine::Image>();
    GameObject* cut = GameObject::Create("Cut", barObject->transform());
    // The height of 3 is there to be recognised: a new piece must start at its template's height.
    cut->AddComponent<engine::RectTransform>()->SetAnchoredPosition({0.f, 3.f});
    cut->AddComponent<engine::Image>();
    auto* fall = cut->AddComponent<game::BarCutFallDown>();
    fall->fallDownTimer = 0.2f;
    fall->fadeTimer = 0.2f;
    // The template stays inactive so that it does not fall and fade away itself; the pieces are
    // made from it.
    cut->SetActive(false);
    bar->damagedBarTemplate = cut->transform();
    Frames(1);
  }
  // The template is a child of the bar too and has the same component, so it is filtered out. The
  // test relies on the pieces coming back in the order of the hits.
  std::vector<game::BarCutFallDown*> Pieces() {
    std::vector<game::BarCutFallDown*> out;
    for (auto* p : bar->GetComponentsInChildren<game::BarCutFallDown>())
      if (p->gameObject() != bar->damagedBarTemplate->gameObject()) out.push_back(p);
    return out;
  }
  game::BarScript* bar = nullptr;
};

TEST_F(BarTest, EachHitBreaksOffThePieceItCostAndThePiecesFallFadeAndGo) {
  // The arguments are the damage, the maximum and what is left. Losing 3 of 10 with 7 left gives a
  // piece 0.3 wide that starts at 0.7 of the bar, x = 112. The second hit loses 7 with 0 left, so
  // its piece is 0.7 wide and starts at x = 0.
  bar->OnDamaged(3, 10, 7);
  bar->OnDamaged(7, 10, 0);  // empties the bar
  EXPECT_FLOAT_EQ(bar->uiFill->fillAmount, 0.f);
  auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  auto* first = engine::RectOf(pieces[0]);
  auto* second = engine::RectOf(pieces[1]);
  EXPECT_NEAR(first->anchoredPosition().x, 0.7f * 160.f, 1e-3f);
  EXPECT_NEAR(pieces[0]->image->fillAmount, 0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(second->anchoredPosition().x, 0.f);
  EXPECT_NEAR(pieces[1]->image->fillAmount, 0.7f, 1e-5f);
  EXPECT_FLOAT_EQ(second->anchoredPosition().y, 3.f);
  Tick(0.3f);
  EXPECT_LT(second->anchoredPosition().y, 3.f);  // falling
  // 0.8 s in total, longer than the two 0.2 s timers together, so both pieces are gone.
  Tick(0.5f);
  EXPECT_TRUE(Pieces().empty());
}

class CullerTest : public testing_support::EngineTest {
 protected:
  engine::PhysicsWorld physics{engine};
};

TEST_F(CullerTest, TaggedSceneryBetweenCameraAndPlayerIsHiddenAndShownAgain) {
  GameObject* player = scene->CreateGameObject("Player");
  player->AddComponent<engine::BoxCollider>();
  GameObject* rig = scene->CreateGameObject("Rig");
  auto* follow = rig->AddComponent<game::CamFollow>();
  follow->transformToFollow = player->transform();
  // With the player at the origin the camera belongs at (0, 10, -10), which puts the wall at (0,
  // 5, -5) exactly halfway along the line of sight.
  follow->followOffset = Vector3(0, 10, -10);
  GameObject::Create("Camera", rig->transform())->AddComponent<game::CameraCuller>();
  GameObject* wall = scene->CreateGameObject("Wall");
  wall->tag = "CullWhenInterrupt";
  wall->transform()->SetPosition({0, 5, -5});
  wall->AddComponent<engine::BoxCollider>()->size = Vector3(4, 4, 1);
  auto* look = wall->AddComponent<engine::MeshRenderer>();
  look->mesh = engine::Mesh::Primitive(engine::PrimitiveType::Box);
  Tick(0.5f);
  EXPECT_FALSE(look->enabled());
  // The wall reaches only from x = -2 to 2, so once the camera has followed, the line of sight at
  // x = 12 misses it.
  player->transform()->SetPosition({12, 0, 0});  // out from behind the wall
  Tick(0.5f);
  EXPECT_TRUE(look->enabled());
}

TEST(ComboBaseSteps, AttackAdvancesOnlyWhenAComboIsPossible) {
  game::ComboBase combo;
  // The first attack needs no permission and moves the step from 0 to 1; the second is ignored.
  combo.Attack();
  combo.Attack();
  EXPECT_EQ(combo.comboStep, 1);
  // Allows one further step, which the next Attack uses up by clearing comboPossible.
  combo.ComboPossible();
  combo.Attack();
  EXPECT_EQ(combo.comboStep, 2);
  EXPECT_FALSE(combo.comboPossible);
  combo.ComboReset();
  EXPECT_EQ(combo.comboStep, 0);
}

}  // namespace
