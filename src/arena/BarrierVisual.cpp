/*
 * Copies the collider's on/off state to the mesh renderer on the same object. It runs in
 * LateUpdate, so a lock or unlock made during the frame's updates shows in that frame.
 */
#include "arena/BarrierVisual.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Field.h"
#include "platform/render/Renderer.h"

namespace game {

void BarrierVisual::LateUpdate() {
  auto* collider = GetComponent<engine::Collider>();
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (collider && renderer && renderer->enabled() != collider->enabled()) renderer->SetEnabled(collider->enabled());
}

void BarrierVisual::Bind() { engine::RegisterType<BarrierVisual, engine::Component>("BarrierVisual"); }

}  // namespace game
