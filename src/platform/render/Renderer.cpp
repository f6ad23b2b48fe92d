/*
 * Supplies what is needed to draw a renderer: its material, matrix and world bounds, with enabling
 * and disabling keeping it in or out of the render registry. A skinned part stores its placement
 * relative to the root bone once, then combines it with the bone's current matrix whenever it is
 * asked for its own.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

Renderer::Renderer(const Renderer& o)
    : Component(o),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      sharedMaterial_(o.sharedMaterial_),
      instance_(o.instance_ ? std::make_unique<Material>(*o.instance_) : nullptr) {
  if (instance_) instance_->BindType(TypeOf<Material>());
}

// OnDisable removes the renderer too, so Remove must accept one that is no longer registered.
Renderer::~Renderer() { render_registry::Remove(this); }

void Renderer::SetSharedMaterial(Material* material) {
  sharedMaterial_ = material;
  instance_.reset();
}

// Even a read through here creates the instance, after which edits to the shared asset no longer
// reach this renderer; use drawnMaterial() to look only.
Material* Renderer::material() {
  if (!instance_) {
    const Material& source = sharedMaterial_ ? *sharedMaterial_ : *Material::Default();
    instance_ = std::make_unique<Material>(source);
    instance_->BindType(TypeOf<Material>());
    instance_->name = source.name + " (Instance)";
  }
  return instance_.get();
}

const Material& Renderer::drawnMaterial() const {
  if (instance_) return *instance_;
  return sharedMaterial_ ? *sharedMaterial_ : *Material::Default();
}

Matrix4x4 Renderer::drawMatrix() const { return transform()->localToWorldMatrix(); }

Bounds Renderer::bounds() const {
  const Mesh* m = drawnMesh();
  if (!m || !gameObject()) return Bounds(transform() ? transform()->position() : Vector3(0), Vector3(0));
  return m->bounds().Transformed(drawMatrix());
}

void Renderer::OnEnable() { render_registry::Add(this); }
void Renderer::OnDisable() { render_registry::Remove(this); }

// --- SkinnedMeshRenderer ---

void SkinnedMeshRenderer::Awake() { CaptureOffset(); }

void SkinnedMeshRenderer::CaptureOffset() const {
  Transform* bone = rootBone.get();
  if (!bone || !transform()) {
    offsetBone_ = nullptr;
    boneToPart_ = Matrix4x4(1.f);
    return;
  }
  offsetBone_ = bone;
  // Example with plain offsets: bone at x = 2 and part at x = 5 store +3, so a bone moved to x =
  // 10 draws the part at x = 13.
  boneToPart_ = glm::inverse(bone->localToWorldMatrix()) * transform()->localToWorldMatrix();
}

Matrix4x4 SkinnedMeshRenderer::RootMatrix() const {
  Transform* bone = rootBone.get();
  if (!bone) return transform()->localToWorldMatrix();
  if (offsetBone_.get() != bone) CaptureOffset();
  return bone->localToWorldMatrix();
}

Matrix4x4 SkinnedMeshRenderer::drawMatrix() const {
  // Must come before boneToPart_ is read, because RootMatrix() recaptures the offset when the bone
  // has changed.
  Matrix4x4 root = RootMatrix();
  return rootBone ? root * boneToPart_ : root;
}

Bounds SkinnedMeshRenderer::bounds() const {
  if (hasLocalBounds) return localBounds.Transformed(RootMatrix());
  const Mesh* m = drawnMesh();
  if (!m) return Bounds(transform()->position(), Vector3(0));
  return m->bounds().Transformed(drawMatrix());
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Material* material, Transform* parent) {
  GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetPrimitive(type);
  if (material) r->SetSharedMaterial(material);
  return go;
}

}  // namespace engine
