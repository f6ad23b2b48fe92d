#include "ui/BarScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "platform/ui/RectTransform.h"
#include "ui/BarCutFallDown.h"

namespace game {

void BarScript::Bind() {
  engine::RegisterType<BarScript, engine::Component>("BarScript")
      .Field("barWidth", &BarScript::barWidth)  // canvas units
      .Field("damagedBarTemplate", &BarScript::damagedBarTemplate)
      .Field("uiFill", &BarScript::uiFill)
      .Method("SetFillAmount", &BarScript::SetFillAmount);
}

void BarScript::OnDamaged(float damage, float maxHealth, float newHealth) {
  (void)damage;
  if (!uiFill) return;
  const float before = uiFill->fillAmount;
  uiFill->fillAmount = maxHealth > 0.f ? newHealth / maxHealth : 0.f;
  if (!damagedBarTemplate) return;
  engine::GameObject* piece = NextPiece();
  if (!piece) return;
  // Height and width scale come from the template: a piece broken off before has fallen since.
  piece->transform()->SetLocalScale({damagedBarTemplate->localScale().x, 1.f, 0.f});
  auto* templateRect = damagedBarTemplate->gameObject()->GetComponent<engine::RectTransform>();
  if (auto* rect = piece->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({uiFill->fillAmount * float(barWidth),
                               templateRect ? templateRect->anchoredPosition().y : rect->anchoredPosition().y});
  if (auto* image = piece->GetComponent<engine::Image>()) image->fillAmount = before - uiFill->fillAmount;
}

engine::GameObject* BarScript::NextPiece() {
  for (auto& kept : pieces_)
    if (kept && !kept->gameObject()->activeSelf()) {
      kept->Rearm();
      kept->gameObject()->SetActive(true);
      return kept->gameObject();
    }
  engine::GameObject* piece = engine::Instantiate(*damagedBarTemplate->gameObject(), transform());
  if (!piece) return nullptr;
  piece->SetActive(true);
  if (auto* fall = piece->GetComponent<BarCutFallDown>()) {
    fall->keptByBar = true;
    pieces_.emplace_back(fall);
  }
  return piece;
}

void BarScript::SetFillAmount(float value) {
  if (uiFill) uiFill->fillAmount = value;
}

}  // namespace game
