/*
 * Each time the component is enabled, hides the models in chars and then shows the one at
 * characterIndex, so a change of index takes effect at the next enable.
 */
#include "flow/CharacterPlay.h"

#include "platform/core/Log.h"
#include "platform/reflect/Field.h"

namespace game {

void CharacterPlay::Bind() {
  engine::RegisterType<CharacterPlay, engine::Component>("CharacterPlay")
      .Field("characterIndex", &CharacterPlay::characterIndex)
      .Field("chars", &CharacterPlay::chars);
}

void CharacterPlay::OnEnable() {
  for (auto& model : chars)
    if (model) model->SetActive(false);
  const int index = characterIndex ? characterIndex->Integer : 0;
  // The sign is tested before the cast, since -1 as a size_t would be a huge number. With six
  // models, 5 passes and 6 falls through to the warning.
  if (index >= 0 && size_t(index) < chars.size() && chars[size_t(index)]) {
    chars[size_t(index)]->SetActive(true);
    return;
  }
  // A saved index past the models (an edited file): show the first rather than nobody.
  engine::LogWarning("CharacterPlay on '" + gameObject()->name + "': no model for character " + std::to_string(index) +
                     "; the first is shown");
  if (!chars.empty() && chars[0]) chars[0]->SetActive(true);
}

}  // namespace game
