// Renderers: components that put a mesh with a material on screen. A renderer
// draws while it is enabled and its object is active.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class GameObject;

class Renderer : public Component {
  friend void RegisterRenderTypes();  // declares the material as a data field

 public:
  Renderer() = default;
  /// A copy shares the shared material; a material instance is copied, so the copy owns its own.
  Renderer(const Renderer& o);
  ~Renderer() override;

  /// The asset this renderer draws with (never modified through the renderer); null: the default.
  Material* sharedMaterial() const { return sharedMaterial_; }
  /// Sets the shared material and drops any instance.
  void SetSharedMaterial(Material* material);
  /// This renderer's own material, copied from the shared one on first use; changes
  /// to it affect this renderer only.
  Material* material();
  void SetMaterial(Material* material) { SetSharedMaterial(material); }
  bool hasMaterialInstance() const { return instance_ != nullptr; }
  /// What is drawn: the instance when there is one, else the shared material or the default.
  const Material& drawnMaterial() const;

  bool castShadows = true;
  bool receiveShadows = true;

  /// The drawn mesh, or null.
  virtual const Mesh* drawnMesh() const = 0;
  /// Object-to-world matrix the mesh is drawn with.
  virtual Matrix4x4 drawMatrix() const;
  /// World-space box around what is drawn.
  virtual Bounds bounds() const;

  bool isVisible() const { return isActiveAndEnabled(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Material* sharedMaterial_ = nullptr;
  std::unique_ptr<Material> instance_;
};

class MeshRenderer : public Renderer {
 public:
  /// A shared mesh that outlives the renderer (a primitive or an asset).
  const Mesh* mesh = nullptr;
  /// The built-in shape drawn when no mesh is set (how content names its meshes).
  PrimitiveType primitive = PrimitiveType::None;
  void SetPrimitive(PrimitiveType type) {
    primitive = type;
    mesh = Mesh::Primitive(type);
  }
  const Mesh* drawnMesh() const override { return mesh ? mesh : Mesh::Primitive(primitive); }
};

/// A body part that follows its root bone rigidly: it keeps the placement relative to
/// the bone it had when the bone was first seen (at wake-up, or when the bone changes).
class SkinnedMeshRenderer : public Renderer {
 public:
  const Mesh* sharedMesh = nullptr;
  /// The built-in shape drawn when no mesh is set.
  PrimitiveType primitive = PrimitiveType::None;
  /// The bone the part moves with; without one it moves with its own object.
  Ptr<Transform> rootBone;
  /// Extent relative to the root, as set by content or code; by default the mesh's own.
  Bounds localBounds;
  bool hasLocalBounds = false;
  void SetLocalBounds(const Bounds& b) {
    localBounds = b;
    hasLocalBounds = true;
  }

  const Mesh* drawnMesh() const override { return sharedMesh ? sharedMesh : Mesh::Primitive(primitive); }
  Matrix4x4 drawMatrix() const override;
  Bounds bounds() const override;
  void Awake() override;

 private:
  Matrix4x4 RootMatrix() const;
  void CaptureOffset() const;
  mutable Ptr<Transform> offsetBone_;
  mutable Matrix4x4 boneToPart_{1.f};
};

/// Creates an active object with a MeshRenderer of the given shape at the scene's root
/// (or under `parent`).
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Material* material = nullptr,
                            Transform* parent = nullptr);

}  // namespace engine
