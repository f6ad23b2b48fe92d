// The ragdoll switch of a fighter's model: at death the animation stops, the
// skeleton's own colliders and jointed bodies take over and are thrown along
// the killing blow. A body that has settled is frozen so the dead cost no
// physics time; a fighter that comes back from the pool stands up whole.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class DetachableHandler;

class RagdollHandling : public engine::Component {
 public:
  static void Bind();

  std::vector<engine::Ptr<engine::Collider>> RagdollColliders;
  engine::Ptr<engine::Animator> anim;
  engine::Ptr<DetachableHandler> detachHandler;
  engine::Ptr<engine::Collider> mainCol;
  engine::Ptr<engine::Transform> dadTrans;
  /// Scaled seconds after which a ragdoll that has not gone to sleep is frozen anyway.
  float settleTime = 6.f;

  /// Ragdolls switched on in one frame at most; the deaths beyond go limp the next frames.
  static constexpr int kSwitchOnsPerFrame = 2;

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void TurnOnRagdoll();
  void TurnOnRagdollmitForce(float force, engine::Vector3 direction);

  /// Dead and limp, or waiting its turn to go limp.
  bool isRagdoll() const { return ragdoll_; }
  /// The bodies have settled and left the physics world.
  bool isFrozen() const { return frozen_; }
  /// Back to the living pose: animation on, skeleton re-parented, ragdoll bodies idle.
  void Restore();

 private:
  void Limp(bool push, float force, const engine::Vector3& direction);
  void SwitchOn(bool push, float force, const engine::Vector3& direction);
  static bool TakeSwitchOnTurn();
  engine::Routine Settle();
  void Freeze();
  bool started_ = false;
  bool ragdoll_ = false;
  bool frozen_ = false;
  struct Pending {
    bool waiting = false, push = false;
    float force = 0.f;
    engine::Vector3 direction{0.f};
  } pending_;
  engine::Ptr<engine::Transform> dadParent_;
  struct Pose {
    engine::Ptr<engine::Transform> t;
    engine::Vector3 position{0.f};
    engine::Quaternion rotation{1, 0, 0, 0};
  };
  std::vector<Pose> restPoses_;
};

}  // namespace game
