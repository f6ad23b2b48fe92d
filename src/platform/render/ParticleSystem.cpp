/*
 * Emits, moves and ages particles on the CPU and works out their colour and size for drawing.
 * OnEnable registers the component and may call Play, which fires the first burst; Update then
 * passes the frame time to Simulate, which moves the living particles before emitting new ones.
 * Emit is the one place particles are created, so the maxParticles limit is kept there.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

// Copies the settings only: living particles, the emission clock and the pending burst placement
// start fresh.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      lifetimeVariation(o.lifetimeVariation),
      startSpeed(o.startSpeed),
      speedVariation(o.speedVariation),
      startSize(o.startSize),
      endSizeFactor(o.endSizeFactor),
      startColor(o.startColor),
      endColor(o.endColor),
      gravityModifier(o.gravityModifier),
      drag(o.drag),
      burstCount(o.burstCount),
      rateOverTime(o.rateOverTime),
      shapeRadius(o.shapeRadius),
      shapeAngle(o.shapeAngle),
      maxParticles(o.maxParticles),
      additive(o.additive) {
  // Each copy gets its own sequence, so pooled copies of one effect do not burst alike.
  static uint32_t copies = 0;
  rng_.seed(0x5eedu + ++copies * 7919u);
  // Copies are what plays (pooled hit effects, a prop's dust): their first burst
  // mid-fight should find its room already made.
  particles_.reserve(size_t(PeakParticles()));
}

// Variation from 0 to 1 only shortens a life, so startLifetime serves as the upper bound. With the
// default settings the result is 31, or 61 when looping, since 1 + ceil(1 / 1) = 2 bursts can
// overlap.
int ParticleSystem::PeakParticles() const {
  if (maxParticles <= 0) return 0;
  const float lifetime = std::max(0.f, startLifetime);
  const float cycle = std::max(duration, 1e-3f);
  // A looping burst overlaps the ones still alive from earlier cycles.
  const float bursts = looping ? 1.f + std::ceil(lifetime / cycle) : 1.f;
  const float streamed = std::max(0.f, rateOverTime) * (looping ? lifetime : std::min(lifetime, cycle));
  const float peak = float(std::max(burstCount, 0)) * bursts + std::ceil(streamed) + 1.f;
  return int(std::min(peak, float(maxParticles)));
}

void ParticleSystem::Play() {
  if (transform()) {
    // Remembers the pose the burst is emitted from, so the next Simulate can carry it along if the
    // object is moved in between.
    placeBurst_ = true;
    burstPosition_ = transform()->position();
    burstRotation_ = transform()->rotation();
  }
  emitting_ = true;
  cycleTime_ = 0.f;
  emitDebt_ = 0.f;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  if (!transform()) return;
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  const Vector3 origin = transform()->position();
  const Quaternion rot = transform()->rotation();
  // Picking y evenly between cosMax and 1 spreads directions evenly over the sphere's surface. At
  // 180 degrees y covers -1 to 1, the whole sphere; at 90 it covers 0 to 1, the upper half.
  const float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.f, 180.f)));
  // Particles beyond maxParticles are dropped, not postponed.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    // A uniform direction in the cone around +Y, then a start point inside the emitter sphere.
    float y = cosMax + (1.f - cosMax) * unit(rng_);
    float phi = 6.2831853f * unit(rng_);
    float r = std::sqrt(std::max(0.f, 1.f - y * y));
    Vector3 dir = rot * Vector3(r * std::cos(phi), y, r * std::sin(phi));
    Particle p;
    // The cube root fills the sphere's volume evenly; without it the starts would crowd around the
    // centre.
    p.position = origin + dir * (shapeRadius * std::cbrt(unit(rng_)));
    p.velocity = dir * (startSpeed * (1.f - speedVariation * unit(rng_)));
    // The floor keeps lifetime above zero, which ColorAt and SizeAt rely on when they divide by
    // it.
    p.lifetime = std::max(0.01f, startLifetime * (1.f - lifetimeVariation * unit(rng_)));
    p.size = startSize;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Comes before the dt check so that a burst is moved into place even while time stands still.
  if (placeBurst_ && transform()) {
    placeBurst_ = false;
    const Vector3 to = transform()->position();
    // The rotation from the old pose to the new one; it turns offsets and velocities alike, so the
    // burst keeps its shape.
    const Quaternion turn = transform()->rotation() * glm::inverse(burstRotation_);
    for (Particle& p : particles_) {
      p.position = to + turn * (p.position - burstPosition_);
      p.velocity = turn * p.velocity;
    }
  }
  if (dt <= 0.f) return;
  const Vector3 gravity(0, -9.81f * gravityModifier, 0);
  // Clamped at 0 so that strong drag over a long step stops a particle instead of reversing it.
  const float keep = std::max(0.f, 1.f - drag * dt);
  // Survivors are packed toward the front in their old order. The write position never passes the
  // read position, so no unread particle is overwritten.
  size_t out = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    particles_[out++] = p;
  }
  particles_.resize(out);

  if (!emitting_) return;
  cycleTime_ += dt;
  if (rateOverTime > 0.f) {
    // Carries fractions of a particle between steps: at 90 per second and 60 steps per second, the
    // debt of 1.5 emits 1 and keeps 0.5, and the next step emits 2.
    emitDebt_ += rateOverTime * dt;
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(n);
  }
  if (cycleTime_ >= duration) {
    if (looping) {
      // Subtracting instead of zeroing keeps the overshoot, so cycles do not drift: 1.02 of a 1
      // second cycle leaves 0.02.
      cycleTime_ -= duration;
      Emit(burstCount);
    } else {
      emitting_ = false;
    }
  }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
          startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

float ParticleSystem::SizeAt(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return p.size * (1.f + (endSizeFactor - 1.f) * t);
}

void ParticleSystem::OnEnable() {
  render_registry::Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  render_registry::Remove(this);
  // Clearing here means a pooled effect comes back without particles from its last use.
  Stop(true);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

}  // namespace engine
