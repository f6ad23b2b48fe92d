// Post-processing: a Volume component carries a profile of effects applied to the
// rendered image before the UI is drawn on top. Each effect has its own `active` switch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  virtual std::unique_ptr<VolumeComponent> Clone() const = 0;
  bool active = true;
};

template <class T>
class VolumeEffect : public VolumeComponent {
 public:
  std::unique_ptr<VolumeComponent> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

class ColorAdjustments : public VolumeEffect<ColorAdjustments> {
 public:
  float postExposure = 0.f;  ///< exposure stops: +1 doubles the light
  float contrast = 0.f;      ///< -100..100
  float saturation = 0.f;    ///< -100..100
  Color colorFilter{1, 1, 1, 1};
};

class Tonemapping : public VolumeEffect<Tonemapping> {
 public:
  enum class Mode { None, Neutral, ACES };
  Mode mode = Mode::ACES;
};

class Vignette : public VolumeEffect<Vignette> {
 public:
  float intensity = 0.3f;   ///< 0..1
  float smoothness = 0.4f;  ///< 0..1, width of the falloff
  Color color{0, 0, 0, 1};
};

/// Blurs what lies nearer than `gaussianStart` - nothing - and beyond it up to full blur at `gaussianEnd`.
class DepthOfField : public VolumeEffect<DepthOfField> {
 public:
  float gaussianStart = 15.f;
  float gaussianEnd = 40.f;
  float gaussianMaxRadius = 1.f;  ///< 0..1.5, blur radius at full strength, in percent of the image height
};

/// Tints shadows (lift), mid-tones (gamma) and highlights (gain); rgb 1 and w 0 change nothing.
class LiftGammaGain : public VolumeEffect<LiftGammaGain> {
 public:
  Vector4 lift{1, 1, 1, 0};
  Vector4 gamma{1, 1, 1, 0};
  Vector4 gain{1, 1, 1, 0};
};

class VolumeProfile {
 public:
  VolumeProfile() = default;
  VolumeProfile(const VolumeProfile& o);

  /// Adds the effect (or returns the one already there).
  template <class T>
  T* Add() {
    if (T* t = Get<T>()) return t;
    components_.push_back(std::make_unique<T>());
    return static_cast<T*>(components_.back().get());
  }
  /// The effect of type T, or null when the profile has none.
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  bool TryGet(T*& out) const {
    out = Get<T>();
    return out != nullptr;
  }
  template <class T>
  bool Has() const {
    return Get<T>() != nullptr;
  }
  template <class T>
  void Remove() {
    for (size_t i = 0; i < components_.size(); ++i)
      if (dynamic_cast<T*>(components_[i].get())) {
        components_.erase(components_.begin() + long(i));
        return;
      }
  }

 private:
  std::vector<std::unique_ptr<VolumeComponent>> components_;
};

class Volume : public Component {
 public:
  Volume();
  /// A copy shares the profile, as copies of one authored volume do.
  Volume(const Volume&) = default;

  bool isGlobal = true;
  float weight = 1.f;
  float priority = 0.f;
  /// Never null; shared between copies.
  std::shared_ptr<VolumeProfile> profile;
  /// The effects an authored volume starts with, by name ("ColorAdjustments", "Tonemapping",
  /// "Vignette", "DepthOfField", "LiftGammaGain"), each with its default settings; added on Awake.
  std::vector<std::string> effects;

  /// The live global volume with the highest priority; null when none.
  static Volume* active();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
