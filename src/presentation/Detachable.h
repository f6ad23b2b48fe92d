// One separately cut body part: its skinned part vanishes and its first child,
// the separate piece, appears at the cut with a random spin.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

namespace game {

class Detachable : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<engine::SkinnedMeshRenderer> meshRenderer;
  engine::Ptr<engine::GameObject> bodyPartCopy;
  engine::Ptr<engine::Rigidbody> rigidPartCopy;
  engine::Ptr<engine::Transform> cutPos;

  void Start() override;
  /// `i` is not used; the part is this component's own.
  void Detach(int i);
};

}  // namespace game
