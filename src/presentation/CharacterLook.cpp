/*
 * Puts a character's weapons and colours on a fighter or takes them off, with both enable
 * callbacks going through Wear, which runs the same swap in either direction.
 */
#include "presentation/CharacterLook.h"

#include "platform/reflect/Field.h"
#include "platform/render/Renderer.h"

namespace game {

void CharacterLook::Bind() {
  engine::RegisterType<CharacterLook, engine::Component>("CharacterLook")
      .Field("pieces", &CharacterLook::pieces)
      .Field("baseBody", &CharacterLook::baseBody)
      .Field("baseTrim", &CharacterLook::baseTrim)
      .Field("body", &CharacterLook::body)
      .Field("trim", &CharacterLook::trim)
      .Field("fighter", &CharacterLook::fighter);
}

void CharacterLook::OnEnable() { Wear(true); }
void CharacterLook::OnDisable() { Wear(false); }

void CharacterLook::Wear(bool on) {
  for (auto& piece : pieces)
    if (piece) piece->SetActive(on);
  engine::Transform* root = fighter ? fighter.get() : transform()->parent();
  if (!root) return;
  // Only a renderer that holds exactly the material being replaced is changed, so other materials
  // on the fighter survive; a pair with either side unset is left alone.
  auto swap = [on](engine::Renderer* r, engine::Material* base, engine::Material* look) {
    if (!base || !look) return;
    if (r->sharedMaterial() == (on ? base : look)) r->SetSharedMaterial(on ? look : base);
  };
  // Inactive children are included, so parts hidden at this moment are recoloured too.
  for (auto* r : root->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
    swap(r, baseBody, body);
    swap(r, baseTrim, trim);
  }
}

}  // namespace game
