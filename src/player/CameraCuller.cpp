/*
 * Casts a ray from its own transform toward the followed target once more than refreshTime has
 * passed, and switches off the renderer of a tagged collider it strikes first. prevcol carries the
 * last struck collider into the next test, so a piece hidden earlier is shown again when the ray
 * strikes a different collider.
 */
#include "player/CameraCuller.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "platform/render/Renderer.h"
#include "player/CamFollow.h"

namespace game {

namespace {
// Only the renderer is switched; the collider stays, so later rays still strike a hidden piece.
void ShowRenderer(engine::Collider* collider, bool shown) {
  if (auto* renderer = collider->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(shown);
}
}  // namespace

void CameraCuller::Bind() {
  engine::RegisterType<CameraCuller, engine::Component>("CameraCuller")
      .Field("refreshTime", &CameraCuller::refreshTime)  // s between tests
      .Field("lastUpdateTime", &CameraCuller::lastUpdateTime)
      .Field("prevcol", &CameraCuller::prevcol)
      .Field("transformToFollow", &CameraCuller::transformToFollow);
}

void CameraCuller::Update() {
  if (engine::Time::time - lastUpdateTime <= refreshTime) return;
  if (!transformToFollow)
    if (auto* follow = GetComponentInParent<CamFollow>()) transformToFollow = follow->transformToFollow;
  // Stamped before the target check, so a missing target is looked up once per interval, not each
  // frame.
  lastUpdateTime = engine::Time::time;
  if (!transformToFollow) return;
  const engine::Vector3 from = transform()->position();
  const engine::Vector3 toward = transformToFollow->position() - from;
  // Trigger volumes (the player's enemy detector, pickups) are not scenery and never block the view.
  if (!engine::Physics::Raycast(from, toward, hit, std::numeric_limits<float>::infinity(),
                                engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore))
    return;
  engine::Collider* struck = hit.collider;
  // Skipped when the same collider is struck again, so a hidden piece does not flicker.
  if (prevcol && prevcol.get() != struck && prevcol->CompareTag(kCullTag)) ShowRenderer(prevcol.get(), true);
  if (struck && struck->CompareTag(kCullTag)) ShowRenderer(struck, false);
  prevcol = struck;
}

}  // namespace game
