/*
 * Shows a stat as a fill fraction and, on each hit, spawns a copy of the template sized to the
 * fraction just lost.
 */
#include "ui/BarScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "platform/ui/RectTransform.h"

namespace game {

void BarScript::Bind() {
  engine::RegisterType<BarScript, engine::Component>("BarScript")
      .Field("barWidth", &BarScript::barWidth)  // canvas units
      .Field("damagedBarTemplate", &BarScript::damagedBarTemplate)
      .Field("uiFill", &BarScript::uiFill)
      .Method("SetFillAmount", &BarScript::SetFillAmount);
}

// Example with width 160: a fill of 0.8 hit down to 50 of 100 health becomes 0.5, and the piece
// sits at x = 80 with a fill of 0.3. The old fill must be read before it is overwritten, or the
// piece would be empty. A maximum of zero gives an empty bar instead of a division by zero.
void BarScript::OnDamaged(float damage, float maxHealth, float newHealth) {
  (void)damage;
  if (!uiFill) return;
  const float before = uiFill->fillAmount;
  uiFill->fillAmount = maxHealth > 0.f ? newHealth / maxHealth : 0.f;
  if (!damagedBarTemplate) return;
  engine::GameObject* piece = engine::Instantiate(*damagedBarTemplate->gameObject(), transform());
  piece->SetActive(true);
  engine::Transform* t = piece->transform();
  t->SetLocalScale({t->localScale().x, 1.f, 0.f});
  if (auto* rect = piece->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({uiFill->fillAmount * float(barWidth), rect->anchoredPosition().y});
  if (auto* image = piece->GetComponent<engine::Image>()) image->fillAmount = before - uiFill->fillAmount;
}

void BarScript::SetFillAmount(float value) {
  if (uiFill) uiFill->fillAmount = value;
}

}  // namespace game
