/*
 * Swaps a skinned body part for a loose physics piece. Start finds the renderer and the first
 * child and hides that child; Detach relies on those results to hide the skin, then show, place
 * and spin the child.
 */
#include "presentation/Detachable.h"

#include "platform/core/Random.h"
#include "platform/reflect/Field.h"

namespace game {

void Detachable::Bind() {
  engine::RegisterType<Detachable, engine::Component>("Detachable")
      .Field("meshRenderer", &Detachable::meshRenderer)
      .Field("bodyPartCopy", &Detachable::bodyPartCopy)
      .Field("rigidPartCopy", &Detachable::rigidPartCopy)
      .Field("cutPos", &Detachable::cutPos)
      .Method("Detach", &Detachable::Detach);
}

void Detachable::Start() {
  meshRenderer = GetComponent<engine::SkinnedMeshRenderer>();
  if (transform()->childCount() > 0) {
    bodyPartCopy = transform()->GetChild(0)->gameObject();
    rigidPartCopy = bodyPartCopy->GetComponent<engine::Rigidbody>();
    bodyPartCopy->SetActive(false);
  }
}

void Detachable::Detach(int) {
  if (meshRenderer) meshRenderer->SetEnabled(false);
  if (!bodyPartCopy) return;
  bodyPartCopy->SetActive(true);
  if (cutPos) bodyPartCopy->transform()->SetPositionAndRotation(cutPos->position(), cutPos->rotation());
  if (rigidPartCopy) {
    // One whole number from -10 to 9 serves all three axes, so the spin is about one diagonal and
    // only its strength and sense vary; 0 gives no spin.
    const float a = float(engine::Random::Range(-10, 10));
    rigidPartCopy->AddTorque(engine::Vector3(a, a, a), engine::ForceMode::Impulse);
  }
}

}  // namespace game
