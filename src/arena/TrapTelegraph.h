// The warning a trap gives before it turns dangerous: a floor marker that grows
// over the warm-up and a rising sound as it starts. Reads the trap beside it.
#pragma once

#include "arena/TimedEF.h"
#include "arena/TriggerEF.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class TrapTelegraph : public engine::Component {
 public:
  static void Bind();

  /// The floor marker, hidden outside the warm-up.
  engine::Ptr<engine::Transform> telegraph;
  /// The marker's local scale at the end of the warm-up.
  engine::Vector3 fullScale{1.f};
  /// Share of `fullScale` the marker starts from, 0..1.
  float startFraction = 0.15f;
  engine::Ptr<engine::AudioSource> warmUpSound;

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Ptr<TimedEF> timed_;
  engine::Ptr<TriggerEF> triggered_;
  bool wasWarming_ = false;
};

}  // namespace game
