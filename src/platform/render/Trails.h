// TrailRenderer: a ribbon following a moving edge (a weapon's blade from base to
// tip). While enabled it samples the two ends every frame and keeps the last
// `time` seconds of them; the renderer draws the ribbon between the samples, fading
// from the edge's colour now to the tail colour at its oldest end. Disabling it
// drops the ribbon at once, so a swing's trail shows only while the object is on.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  static void Bind();
  static constexpr int kMaxSamples = 48;

  struct Sample {
    Vector3 tip{0}, base{0};
    float time = 0;  ///< scaled seconds (Time::time) it was taken
  };

  Ptr<Transform> tip;                     ///< the far end of the edge (a blade's point)
  Ptr<Transform> base;                    ///< the near end (where the blade meets the hilt)
  float time = 0.2f;                      ///< seconds of motion the ribbon keeps, 0.02 to 1
  Color color{1.f, 0.85f, 0.5f, 0.9f};    ///< at the edge, now
  Color tailColor{1.f, 0.5f, 0.1f, 0.f};  ///< at the oldest end
  /// Of the tip's opacity, what the base side keeps: the light sits on the cutting edge.
  float baseOpacity = 0.25f;
  bool additive = true;  ///< glowing light, or alpha blended over the scene

  TrailRenderer() = default;
  TrailRenderer(const TrailRenderer& o);

  /// Samples from newest (0) to oldest that are younger than `time` at `now`.
  int SampleCount(float now) const;
  const Sample& SampleAt(int i) const;
  /// The ribbon's colour at a sample of that age (seconds).
  Color ColorAt(float age) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void TakeSample();
  std::array<Sample, kMaxSamples> samples_{};
  int head_ = 0;  ///< where the next sample goes
  int count_ = 0;
  bool reported_ = false;
};

}  // namespace engine
