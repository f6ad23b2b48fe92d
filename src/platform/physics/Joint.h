// Joint: ties the body on its object to another body with a Bullet constraint,
// a cone-twist (shoulders, hips, neck) or a hinge (elbows, knees), with its
// limits in data. The pivot and axis are read in the bind pose when the joint
// wakes, so the limits are measured from that pose whatever the bodies do
// later. A joint costs nothing while both of its bodies are kinematic: its
// constraint is in the world only while at least one of them is dynamic.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class Rigidbody;

namespace detail {
struct JointRecord;
}

class Joint : public Component {
 public:
  enum class Kind { ConeTwist = 0, Hinge = 1 };

  Joint() = default;
  /// Copies the settings, never the constraint.
  Joint(const Joint& o);
  ~Joint() override;
  static void Bind();

  /// The other body (a parent bone's); the joint's own body is the nearest Rigidbody on its object.
  Ptr<Rigidbody> connectedBody;
  Kind kind = Kind::ConeTwist;
  /// The pivot, in this object's local space.
  Vector3 anchor{0.f};
  /// Local space: the twist axis of a cone-twist, the turning axis of a hinge.
  Vector3 axis{0.f, 1.f, 0.f};
  /// Cone-twist limits, degrees: swing about the two axes across `axis`, and twist about it.
  float swingSpan1 = 30.f;
  float swingSpan2 = 30.f;
  float twistSpan = 20.f;
  /// Hinge limits, degrees about `axis`, measured from the bind pose.
  float lowLimit = -10.f;
  float highLimit = 120.f;

  /// True while the constraint is in the physics world.
  bool isActive() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  detail::JointRecord* record() const { return record_; }

 private:
  detail::JointRecord* record_ = nullptr;
};

}  // namespace engine
