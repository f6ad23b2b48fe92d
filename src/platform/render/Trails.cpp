/*
 * Records both ends of a moving edge once a frame in a ring of 48 samples and tells how many are
 * recent enough to draw, and in what colour. OnEnable empties the ring and takes a first sample,
 * LateUpdate adds the rest, and SampleCount, SampleAt and ColorAt read them newest first.
 * OnDisable empties it again, so no ribbon bridges two activations.
 */
#include "platform/render/Trails.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

// Copies the settings only; the ring and reported_ start fresh, so a copy never shows its source's
// ribbon.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Component(o),
      tip(o.tip),
      base(o.base),
      time(o.time),
      color(o.color),
      tailColor(o.tailColor),
      baseOpacity(o.baseOpacity),
      additive(o.additive) {}

void TrailRenderer::OnEnable() {
  count_ = 0;
  head_ = 0;
  render_registry::Add(this);
  TakeSample();
}

void TrailRenderer::OnDisable() {
  render_registry::Remove(this);
  count_ = 0;
  head_ = 0;
}

void TrailRenderer::LateUpdate() { TakeSample(); }

void TrailRenderer::TakeSample() {
  if (!tip || !base) {
    if (!reported_) {
      reported_ = true;
      Log(fmt::format("{}: trail has no {}; it draws nothing", gameObject()->name, !tip ? "tip" : "base"));
    }
    return;
  }
  // A frozen clock (hit-stop, pause) adds no new samples: the ribbon holds still.
  if (count_ > 0 && SampleAt(0).time == Time::time) {
    // The slot before head_ holds the newest sample; overwriting it keeps the ribbon's front on an
    // edge moved while time stands still.
    samples_[size_t((head_ + kMaxSamples - 1) % kMaxSamples)] = {tip->position(), base->position(), Time::time};
    return;
  }
  samples_[size_t(head_)] = {tip->position(), base->position(), Time::time};
  head_ = (head_ + 1) % kMaxSamples;
  count_ = std::min(count_ + 1, kMaxSamples);
}

int TrailRenderer::SampleCount(float now) const {
  const float keep = std::clamp(time, 0.02f, 1.f);
  int n = 0;
  while (n < count_ && now - SampleAt(n).time <= keep) ++n;
  return n;
}

const TrailRenderer::Sample& TrailRenderer::SampleAt(int i) const {
  // Adding 2 * kMaxSamples keeps the dividend positive: head_ 2 and i 3 give 94 % 48 = slot 46.
  return samples_[size_t((head_ - 1 - i + 2 * kMaxSamples) % kMaxSamples)];
}

Color TrailRenderer::ColorAt(float age) const {
  // With time 0.2, age 0.1 gives t 0.5, so the default alpha falls from 0.9 to 0.45.
  const float t = std::clamp(age / std::clamp(time, 0.02f, 1.f), 0.f, 1.f);
  return {color.r + (tailColor.r - color.r) * t, color.g + (tailColor.g - color.g) * t,
          color.b + (tailColor.b - color.b) * t, color.a + (tailColor.a - color.a) * t};
}

void TrailRenderer::Bind() {
  RegisterType<TrailRenderer, Component>("TrailRenderer")
      .Field("tip", &TrailRenderer::tip)
      .Field("base", &TrailRenderer::base)
      .Field("time", &TrailRenderer::time, {0.02, 1})  // seconds
      .Field("color", &TrailRenderer::color)
      .Field("tailColor", &TrailRenderer::tailColor)
      .Field("baseOpacity", &TrailRenderer::baseOpacity, {0, 1})
      .Field("additive", &TrailRenderer::additive);
}

}  // namespace engine
