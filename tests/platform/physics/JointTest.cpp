// Joints: a hanging limb stays on its pivot within its limits, the constraint
// is in the world only while a body is dynamic, jointed bodies never collide
// with each other, and a removed body takes its constraint with it.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace physics_test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  // A kinematic shoulder and an arm hanging from it, overlapping at the joint.
  void Build(Joint::Kind kind) {
    shoulder = Make("Shoulder", Vector3(0, 3, 0));
    shoulderBody = shoulder->AddComponent<Rigidbody>();
    shoulderBody->isKinematic = true;
    shoulder->AddComponent<SphereCollider>()->radius = 0.2f;
    arm = Make("Arm", Vector3(0, 3, 0), shoulder->transform());
    arm->SetActive(false);
    armBody = arm->AddComponent<Rigidbody>();
    armBody->isKinematic = true;
    auto* capsule = arm->AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0, -0.4f, 0);
    capsule->radius = 0.1f;
    capsule->height = 0.9f;
    joint = arm->AddComponent<Joint>();
    joint->connectedBody = shoulderBody;
    joint->kind = kind;
    joint->axis = kind == Joint::Kind::Hinge ? Vector3(1, 0, 0) : Vector3(0, -1, 0);
    arm->SetActive(true);
  }
  GameObject *shoulder = nullptr, *arm = nullptr;
  Rigidbody *shoulderBody = nullptr, *armBody = nullptr;
  Joint* joint = nullptr;
};

TEST_F(JointTest, AHangingLimbSwingsOnItsPivotWithinItsLimits) {
  struct Case {
    Joint::Kind kind;
    float limit;  // degrees the arm may leave the vertical
  } cases[] = {{Joint::Kind::ConeTwist, 30.f}, {Joint::Kind::Hinge, 120.f}};
  for (const Case& c : cases) {
    Build(c.kind);
    Steps(3);
    EXPECT_FALSE(joint->isActive()) << "two kinematic bodies need no constraint";
    armBody->SetKinematic(false);
    armBody->AddForce(Vector3(0, 0, 6), ForceMode::Impulse);
    float widest = 0.f;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      EXPECT_TRUE(joint->isActive());
      Vector3 down = arm->transform()->rotation() * Vector3(0, -1, 0);
      widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.f, 1.f))));
      EXPECT_LT(glm::length(arm->transform()->position() - Vector3(0, 3, 0)), 0.05f) << "stays on its pivot";
    }
    EXPECT_GT(widest, 10.f) << "the push swings it";
    EXPECT_LT(widest, c.limit + 8.f) << "within its limit";
    // The overlapping shoulder never pushes the arm away: no contact between them.
    EXPECT_EQ(world->contactManifoldCount(), 0);
    // Dropping the arm's body drops the constraint with it, and nothing dangles.
    armBody->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(joint->isActive());
    Destroy(shoulder);
    Steps(1);
  }
}

}  // namespace
}  // namespace physics_test
