/*
 * Turns hits into a combo count, a rising and fading popup and coins. AddToCombo restarts the
 * timer, places the popup at the struck point and pays; Update then moves and fades it until
 * comboTime runs out and ResetCombo hides it. ComboBase is separate: it counts attack steps, and a
 * further step needs ComboPossible to be called first.
 */
#include "player/ComboTextHandler.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void ComboTextHandler::Bind() {
  using C = ComboTextHandler;
  engine::RegisterType<C, engine::Component>("ComboTextHandler")
      .Field("textHolder", &C::textHolder)
      .Field("comboText", &C::comboText)
      .Field("comboDescriptionText", &C::comboDescriptionText)
      .Field("comboAmount", &C::comboAmount)
      .Field("comboTime", &C::comboTime)  // s without a hit before the combo ends
      .Field("comboTimer", &C::comboTimer)
      .Field("comboIntervals", &C::comboIntervals)
      .Field("scaleUpSpeed", &C::scaleUpSpeed)
      .Field("scaleDownSpeed", &C::scaleDownSpeed)
      .Field("initialSize", &C::initialSize)
      .Field("anim", &C::anim)
      .Field("cam", &C::cam)
      .Field("offset", &C::offset)  // screen units from the struck point
      .Field("hitWorldPos", &C::hitWorldPos)
      .Field("comboed", &C::comboed)
      .Field("comboModifier", &C::comboModifier)
      .Field("coins", &C::coins)
      .Method<engine::GameObject>("AddToCombo", &C::AddToCombo);
}

void ComboTextHandler::Start() {
  ResetCombo();
  coins = engine::PlayerPrefs::GetInt(kCoinsKey, 0);
  if (textHolder) initialSize = textHolder->localScale();
  comboModifier = 1;
}

void ComboTextHandler::ResetCombo() {
  if (textHolder) textHolder->gameObject()->SetActive(false);
  if (comboText) comboText->SetText("0");
  if (comboDescriptionText) comboDescriptionText->SetText("HITS!");
  comboAmount = 0;
  comboed = false;
  comboModifier = 1;
}

// Projects the stored world point anew on each call, so the popup keeps to the struck place while
// the camera moves. The z comes from offset, not from the projected depth. Without a camera the
// popup stays where it was.
void ComboTextHandler::PlacePopup(float rise) {
  if (!textHolder) return;
  engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
  if (!camera) return;
  engine::Vector3 screen = camera->WorldToScreenPoint(hitWorldPos);
  textHolder->SetPosition({screen.x + offset.x, screen.y + offset.y + rise, offset.z});
}

void ComboTextHandler::AddToCombo(engine::GameObject* go) {
  if (!go) return;
  comboed = true;
  if (textHolder) textHolder->gameObject()->SetActive(true);
  ++comboAmount;
  if (comboText) {
    // Sixteen characters hold any int. to_chars adds no terminator, so the text is assigned up to
    // the returned end pointer.
    char digits[16];
    comboText->text.assign(digits, std::to_chars(digits, digits + sizeof digits, comboAmount).ptr);
  }
  comboTimer = 0.f;
  hitWorldPos = go->transform()->position();
  PlacePopup(0.f);
  if (!anim) anim = GetComponentInChildren<engine::Animator>();
  if (anim) anim->Play("Hit");
  // Pay rises by one every second hit: hits 1 to 5 pay 1, 1, 2, 2 and 3 coins, 9 in total.
  comboModifier = (comboAmount + 1) / 2;
  // Read the balance again: a reward paid since the last hit must not be lost.
  coins = engine::PlayerPrefs::GetInt(kCoinsKey, 0) + comboModifier;
  if (comboDescriptionText) {
    char line[48];
    // written.size is the full length even if the output was cut, hence the std::min below.
    const auto written = fmt::format_to_n(line, sizeof line, "HITS! \n {}x Coins ", comboModifier);
    // Written into the text's own buffer: a hit then allocates nothing once it has grown.
    comboDescriptionText->text.assign(line, std::min(written.size, sizeof line));
  }
  engine::PlayerPrefs::SetInt(kCoinsKey, coins);
  engine::PlayerPrefs::Save();
}

void ComboTextHandler::Update() {
  if (!comboed) return;
  comboTimer += engine::Time::deltaTime;
  // The texts reach zero alpha after one second, while the combo itself lasts for comboTime, 2
  // seconds by default. A new hit sets the timer to 0 and so brings them back.
  for (engine::Text* text : {comboText.get(), comboDescriptionText.get()})
    if (text) text->SetAlpha(1.f - comboTimer);
  // Rises 100 screen units per second: 50 after half a second.
  PlacePopup(comboTimer * 100.f);
  if (comboTimer > comboTime) {
    comboTimer = 0.f;
    ResetCombo();
  }
}

void ComboBase::Bind() {
  engine::RegisterType<ComboBase, engine::Component>("ComboBase")
      .Field("anim", &ComboBase::anim)
      .Field("comboPossible", &ComboBase::comboPossible)
      .Field("comboStep", &ComboBase::comboStep)
      .Method("Attack", &ComboBase::Attack)
      .Method("ComboPossible", &ComboBase::ComboPossible)
      .Method("Combo", &ComboBase::Combo)
      .Method("ComboReset", &ComboBase::ComboReset);
}

// The first attack needs no permission. Each later one uses up comboPossible, so of two quick
// presses after one ComboPossible() only the first advances the step.
void ComboBase::Attack() {
  if (comboStep == 0) {
    comboStep = 1;
    return;
  }
  if (!comboPossible) return;
  comboPossible = false;
  ++comboStep;
}

void ComboBase::ComboReset() {
  comboPossible = false;
  comboStep = 0;
}

}  // namespace game
