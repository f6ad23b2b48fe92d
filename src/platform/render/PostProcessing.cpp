/*
 * Chooses the volume whose effects apply and fills profiles from authored effect names. Volumes
 * are candidates only between OnEnable and OnDisable, while they are in the render registry.
 */
#include "platform/render/PostProcessing.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

// Clones each effect, so edits to the copy leave the source profile alone.
VolumeProfile::VolumeProfile(const VolumeProfile& o) {
  for (auto& c : o.components_) components_.push_back(c->Clone());
}

Volume::Volume() : profile(std::make_shared<VolumeProfile>()) {}

Volume* Volume::active() {
  Volume* best = nullptr;
  // The strict comparison lets the volume that went live first win a tie in priority.
  for (Volume* v : render_registry::List<Volume>())
    if (v->isGlobal && v->profile && v->weight > 0.f && (!best || v->priority > best->priority)) best = v;
  return best;
}

// Copies share one profile, and Add returns an effect already there, so a later Awake keeps its
// changed settings.
void Volume::Awake() {
  for (const std::string& name : effects) {
    if (name == "ColorAdjustments")
      profile->Add<ColorAdjustments>();
    else if (name == "Tonemapping")
      profile->Add<Tonemapping>();
    else if (name == "Vignette")
      profile->Add<Vignette>();
    else if (name == "DepthOfField")
      profile->Add<DepthOfField>();
    else if (name == "LiftGammaGain")
      profile->Add<LiftGammaGain>();
    else
      LogWarning("Volume on '" + gameObject()->name + "': unknown effect '" + name + "', skipped");
  }
}

void Volume::OnEnable() { render_registry::Add(this); }
void Volume::OnDisable() { render_registry::Remove(this); }

}  // namespace engine
