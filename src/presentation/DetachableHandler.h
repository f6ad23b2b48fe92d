// Dismemberment of a fighter's model: at a death with gore the six body parts
// (head, lower body, both forearms, both lower legs) vanish from the body and
// their separate pieces fly off with a push, a random spin and a gore effect
// at the cut. The pieces are prepared in the template and only shown at death;
// a fighter that comes back from the pool gets them back in place.
#pragma once

#include <string>
#include <vector>

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "presentation/RagdollHandling.h"
#include "services/ObjectPooler.h"

namespace game {

class GameObjectSO;

class DetachableHandler : public engine::Component, public FighterBody {
 public:
  static void Bind();

  /// Body parts by index: head, lower body, right and left forearm, right and left lower leg.
  static constexpr int kParts = 6;
  static const char* const kMeshNames[kParts];
  static const char* const kPieceNames[kParts];
  static const char* const kCutBoneNames[kParts];

  std::vector<engine::Ptr<engine::SkinnedMeshRenderer>> meshRenderers;
  std::vector<engine::Ptr<engine::GameObject>> bodyPartCopies;
  std::vector<engine::Ptr<engine::Rigidbody>> rigidPartCopies;
  engine::Ptr<RagdollHandling> ragdollHandling;
  std::vector<engine::Ptr<engine::Transform>> cutOffPositions;
  GameObjectSO* gorePrefabID = nullptr;
  engine::Ptr<ObjectPooler> objectPooler;
  /// This fighter bleeds: decals and health hit visuals.
  bool isBloody = true;

  void Start() override;
  bool IsBloody() const override { return isBloody; }
  void ThrowRagdoll(float force, engine::Vector3 direction) override {
    if (ragdollHandling) ragdollHandling->TurnOnRagdollmitForce(force, direction);
  }
  void OnEnable() override;

  void Detach(int i, float force, engine::Vector3 direction);
  void DetachAll(float force, engine::Vector3 direction);
  /// Hides every separate piece (for designer-wired responses).
  void disableBody();
  /// Depth-first search of `parent`'s descendants, inactive ones included, in child order.
  static engine::Transform* RecursiveFindChild(engine::Transform* parent, const std::string& childName);

  // Authoring: prepare a fighter model that follows the naming convention.
  void AutoFillLists();
  void FixUpMeshParts();
  void FixUpCutParts();

  /// Some part has been cut off since the fighter last came out of the pool.
  bool detached() const { return detached_; }
  /// The pieces, back in place and hidden, their bodies off; every body part shown again.
  void ReattachAll();

 private:
  void DetachPart(int i, float force, const engine::Vector3& direction, bool spawnGore);
  bool started_ = false;
  bool detached_ = false;
  struct Pose {
    engine::Vector3 position{0.f};
    engine::Quaternion rotation{1, 0, 0, 0};
  };
  std::vector<Pose> piecePoses_;
};

}  // namespace game
