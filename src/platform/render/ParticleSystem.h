// ParticleSystem: bursts and streams of camera-facing billboards, simulated in
// world space on scaled time. Effects taken from the pool restart when re-enabled.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
};

class ParticleSystem : public Component {
 public:
  // --- designer settings ---
  float duration = 1.f;  ///< seconds of one emission cycle
  bool looping = false;
  bool playOnAwake = true;  ///< plays whenever the component becomes enabled and active
  float startLifetime = 1.f;
  float lifetimeVariation = 0.3f;  ///< fraction of the lifetime drawn at random
  float startSpeed = 5.f;
  float speedVariation = 0.5f;
  float startSize = 0.2f;
  float endSizeFactor = 0.2f;  ///< size at the end of life, times the start size
  Color startColor{1.f, 0.8f, 0.3f, 1.f};
  Color endColor{1.f, 0.2f, 0.05f, 0.f};
  float gravityModifier = 1.f;  ///< times 9.81 m/s² downward
  float drag = 1.f;             ///< velocity lost per second, as a fraction
  int burstCount = 30;          ///< particles emitted at once at the start of each cycle
  float rateOverTime = 0.f;     ///< particles per second during a cycle
  float shapeRadius = 0.1f;     ///< particles start inside this sphere around the object
  /// Emits within this cone (degrees) around the object's +Y; 180 emits all around.
  float shapeAngle = 180.f;
  int maxParticles = 1000;
  bool additive = true;  ///< additive light (sparks, magic) or alpha blending (dust, blood)

  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& o);

  void Play();
  /// Stops emitting; with `clear` the living particles vanish too.
  void Stop(bool clear = false);
  /// Stops emitting and lets the living particles finish (for data that calls it by name).
  void StopEmitting() { Stop(false); }
  void Clear() { particles_.clear(); }
  /// Emits `count` particles at once.
  void Emit(int count);
  /// Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// The colour of a particle at its age.
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  void Simulate(float seconds);
  /// The most particles the settings can keep alive at once (within `maxParticles`).
  int PeakParticles() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0.f;
  float emitDebt_ = 0.f;
  // Where the object stood when it last started playing: the pool places an effect
  // only after enabling it, so the first step carries that burst to the new place.
  bool placeBurst_ = false;
  Vector3 burstPosition_{0};
  Quaternion burstRotation_{1, 0, 0, 0};
  // Effects draw from their own source so visuals never shift the game's random sequence.
  std::minstd_rand rng_{0x5eed};
};

}  // namespace engine
