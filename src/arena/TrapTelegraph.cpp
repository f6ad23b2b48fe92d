/*
 * Drives a floor marker and a sound from the trap component on the same object. Start looks up the
 * trap and hides the marker; LateUpdate then reads the trap's phase and progress each frame and
 * never changes them.
 */
#include "arena/TrapTelegraph.h"

#include <algorithm>

#include "arena/TimedEF.h"
#include "arena/TriggerEF.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void TrapTelegraph::Bind() {
  engine::RegisterType<TrapTelegraph, engine::Component>("TrapTelegraph")
      .Field("telegraph", &TrapTelegraph::telegraph)
      .Field("fullScale", &TrapTelegraph::fullScale)
      .Field("startFraction", &TrapTelegraph::startFraction)  // 0..1
      .Field("warmUpSound", &TrapTelegraph::warmUpSound);
}

void TrapTelegraph::Start() {
  timed_ = GetComponent<TimedEF>();
  triggered_ = GetComponent<TriggerEF>();
  if (telegraph) telegraph->gameObject()->SetActive(false);
}

void TrapTelegraph::LateUpdate() {
  bool warming = false;
  float progress = 0.f;
  // If both kinds of trap are present, the timed one decides.
  if (timed_) {
    warming = timed_->trapState == TimedEF::trapStates::activating;
    progress = timed_->WarmUpProgress();
  } else if (triggered_) {
    warming = triggered_->trapState == TriggerEF::trapStates::activating;
    progress = triggered_->WarmUpProgress();
  }
  // Comparing with the previous frame plays the sound once per warm-up, at its start.
  if (warming && !wasWarming_ && warmUpSound) warmUpSound->Play();
  wasWarming_ = warming;
  if (!telegraph) return;
  engine::GameObject* marker = telegraph->gameObject();
  if (marker->activeSelf() != warming) marker->SetActive(warming);
  if (warming) {
    // From startFraction 0.15, half progress gives 0.15 + 0.85 * 0.5 = 0.575 of the full width;
    // the height is not scaled.
    const float f = startFraction + (1.f - startFraction) * std::clamp(progress, 0.f, 1.f);
    telegraph->SetLocalScale({fullScale.x * f, fullScale.y, fullScale.z * f});
  }
}

}  // namespace game
