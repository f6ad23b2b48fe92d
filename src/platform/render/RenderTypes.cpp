#include "platform/core/DataAsset.h"
#include "platform/core/Type.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace engine {

void RegisterRenderTypes() {
  RegisterType<Material, DataAsset>("Material");
  RegisterType<Renderer, Component>("Renderer");
  RegisterType<MeshRenderer, Renderer>("MeshRenderer");
  RegisterType<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
  RegisterType<Camera, Component>("Camera");
  RegisterType<Light, Component>("Light");
  RegisterType<ParticleSystem, Component>("ParticleSystem")
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::StopEmitting)
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Emit", &ParticleSystem::Emit);
  RegisterType<Volume, Component>("Volume");
}

}  // namespace engine
