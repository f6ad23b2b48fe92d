// Rigidbody: makes the colliders on its object and below it (those without a
// nearer Rigidbody) one physics body.
//
// Dynamic bodies are moved by Bullet and write their pose back to the transform
// after each step; moving the transform of a dynamic body teleports it.
// Kinematic bodies follow their transform, pushed to Bullet before each step,
// and push dynamic bodies out of the way. The fields are the authored settings;
// at run time use the setters (direct field writes are picked up by the next
// call on the body or the next step).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

namespace detail {
struct BodyRecord;
}

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

/// Axes a body may not move or turn along (flags, combinable: FreezePositionY | FreezeRotation).
struct RigidbodyConstraints {
  enum : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
  };
};

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  /// Copies the settings and the velocities, never the Bullet body.
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  // --- authored settings ---
  /// Kilograms; values <= 0 count as a tiny mass.
  float mass = 1.f;
  /// Linear and angular damping, per second.
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  /// False: its colliders neither collide nor report contacts.
  bool detectCollisions = true;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  /// Radians per second; faster spins are clamped after impulses and steps.
  float maxAngularVelocity = 7.f;

  void SetMass(float m);
  void SetDrag(float d);
  void SetAngularDrag(float d);
  void SetUseGravity(bool g);
  /// Switching either way drops the body's motion (velocities and pending forces).
  void SetKinematic(bool kinematic);
  void SetConstraints(int c);
  /// All three rotation axes frozen (the other constraint flags are kept).
  bool freezeRotation() const {
    return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
  }
  void SetFreezeRotation(bool freeze);
  void SetDetectCollisions(bool d);
  void SetCollisionDetectionMode(CollisionDetectionMode m);

  // --- motion ---
  /// World units per second; always zero while kinematic.
  Vector3 velocity() const;
  /// Ignored while kinematic.
  void SetVelocity(const Vector3& v);
  /// Radians per second, world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  /// Ignored while kinematic; Force and Acceleration act over the next step.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  /// A push away from `position`, fading linearly to zero at `radius` (radius 0: no fade), applied
  /// at the body's centre. `upwardsModifier` lowers the apparent centre to lift the body. A centre
  /// that coincides with the body's gives no direction and no push.
  void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.f,
                         ForceMode mode = ForceMode::Force);

  /// Pose of the body's object as the physics world sees it.
  Vector3 position() const;
  Quaternion rotation() const;
  /// World-space centre of mass.
  Vector3 worldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

  // --- used by the physics world ---
  detail::BodyRecord* record() const { return record_; }
  void SetRecord(detail::BodyRecord* r) { record_ = r; }
  /// A record waits for this body whenever it is out of the world (see Physics::KeepRecords).
  bool keepsRecord() const { return keepsRecord_; }
  void SetKeepsRecord() { keepsRecord_ = true; }
  /// Velocities kept while the body is not in a world.
  Vector3 storedVelocity{0.f}, storedAngularVelocity{0.f};

 private:
  detail::BodyRecord* record_ = nullptr;
  bool keepsRecord_ = false;
};

}  // namespace engine
