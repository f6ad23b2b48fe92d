/*
 * Draws numbers, ranges and points from one generator, seeded by the system on first use until
 * InitState reseeds it. Every draw advances that shared sequence, so adding or reordering calls
 * changes all later results.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 rng(std::random_device{}());
  return rng;
}
// Uniform in [0, 1) from 24 random bits, the resolution of a float.
float Unit01Open() { return float(Engine()() >> 40) / float(1 << 24); }
}  // namespace

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int a, int b) {
  if (a == b) return a;
  // Range(5, 2) gives 3 + (0..2), so 3 to 5. Widening to 64 bits keeps the difference from
  // overflowing.
  if (b < a) return b + 1 + int(Engine()() % uint64_t(int64_t(a) - b));
  return a + int(Engine()() % uint64_t(int64_t(b) - a));
}

// Dividing by 2^24 - 1 lets the largest draw reach exactly 1.
float Random::value() { return float(Engine()() >> 40) / float((1 << 24) - 1); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v(Unit01Open() * 2 - 1, Unit01Open() * 2 - 1, Unit01Open() * 2 - 1);
    // Points in the cube's corners are redrawn, which keeps the density even but makes the number
    // of draws vary.
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v(Unit01Open() * 2 - 1, Unit01Open() * 2 - 1);
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v = insideUnitSphere();
    float len = glm::length(v);
    if (len > 1e-3f) return v / len;
  }
}

}  // namespace engine
