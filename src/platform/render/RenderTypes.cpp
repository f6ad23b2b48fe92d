/*
 * Fills the type system with the render module's enums, the Bounds record, the Material asset and
 * the components, pairing string names with C++ members. Base types go in ahead of the types built
 * on them, so Renderer precedes MeshRenderer and SkinnedMeshRenderer. The strings are the contract
 * with content: a C++ member can be renamed freely while its string stays, but a changed string no
 * longer matches data written with the old one.
 */
#include "platform/core/DataAsset.h"
#include "platform/core/Type.h"
#include "platform/reflect/Field.h"
#include "platform/render/Camera.h"
#include "platform/render/Decals.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneFog.h"
#include "platform/render/Trails.h"

namespace engine {

// The render components with the fields scenes and prefabs set by name.
void RegisterRenderTypes() {
  // Data names and enumerators need not match: content writes "Cube" for PrimitiveType::Box. A new
  // shape needs an entry here before data can name it.
  RegisterEnum<PrimitiveType>({{"Cube", int(PrimitiveType::Box)},
                               {"Sphere", int(PrimitiveType::Sphere)},
                               {"Capsule", int(PrimitiveType::Capsule)},
                               {"Cylinder", int(PrimitiveType::Cylinder)},
                               {"Cone", int(PrimitiveType::Cone)},
                               {"Plane", int(PrimitiveType::Plane)},
                               {"Quad", int(PrimitiveType::Quad)},
                               {"None", int(PrimitiveType::None)}});
  RegisterEnum<LightShadows>(
      {{"None", int(LightShadows::None)}, {"Hard", int(LightShadows::Hard)}, {"Soft", int(LightShadows::Soft)}});
  RegisterEnum<CameraClearFlags>(
      {{"Skybox", int(CameraClearFlags::Skybox)}, {"SolidColor", int(CameraClearFlags::SolidColor)}});
  // Bounds is a plain value with no base type. It is registered for fields that hold one, such as
  // localBounds of SkinnedMeshRenderer below.
  RegisterRecord<Bounds>("Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);

  RegisterType<Material, DataAsset>("Material");
  // The member pointer reaches the private sharedMaterial_ through Renderer's friend declaration.
  // It bypasses SetSharedMaterial, so setting this field leaves an existing material instance in
  // place, and that instance is still what gets drawn.
  RegisterType<Renderer, Component>("Renderer")
      .Field("sharedMaterial", &Renderer::sharedMaterial_)
      .Field("castShadows", &Renderer::castShadows)
      .Field("receiveShadows", &Renderer::receiveShadows);
  // The mesh pointer is not exposed to data. A renderer set up by name leaves it null, and
  // drawnMesh() then falls back to the built-in shape given by primitive.
  RegisterType<MeshRenderer, Renderer>("MeshRenderer").Field("primitive", &MeshRenderer::primitive);
  // Setting localBounds by name does not raise hasLocalBounds as SetLocalBounds() does, so content
  // must set both; with the flag false, bounds() uses the mesh's own box.
  RegisterType<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
      .Field("primitive", &SkinnedMeshRenderer::primitive)
      .Field("rootBone", &SkinnedMeshRenderer::rootBone)
      .Field("localBounds", &SkinnedMeshRenderer::localBounds)
      .Field("hasLocalBounds", &SkinnedMeshRenderer::hasLocalBounds);
  RegisterType<Camera, Component>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth);
  RegisterType<Light, Component>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias);
  // SceneFog copies these values into RenderSettings in OnEnable, so a value set later shows only
  // after the component is enabled again.
  RegisterType<SceneFog, Component>("SceneFog")
      .Field("color", &SceneFog::color)
      .Field("startDistance", &SceneFog::startDistance)  // metres
      .Field("endDistance", &SceneFog::endDistance);     // metres, beyond startDistance
  // The method name "Stop" is bound to StopEmitting, so look there for what a call by that name
  // does.
  RegisterType<ParticleSystem, Component>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("speedVariation", &ParticleSystem::speedVariation)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag)
      .Field("burstCount", &ParticleSystem::burstCount, {0, 10000})
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles, {0, 100000})
      .Field("additive", &ParticleSystem::additive)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::StopEmitting)
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Emit", &ParticleSystem::Emit);
  // Decal textures, decals and trails are bound by their own classes; change their names and
  // fields there.
  DecalTexture::Bind();
  Decal::Bind();
  TrailRenderer::Bind();
  RegisterType<Volume, Component>("Volume")
      .Field("isGlobal", &Volume::isGlobal)
      .Field("weight", &Volume::weight)
      .Field("priority", &Volume::priority)
      .Field("effects", &Volume::effects);
}

}  // namespace engine
