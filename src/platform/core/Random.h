// The one shared random source. Seeded from --seed (or the system) so the same
// seed and inputs give the same run.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  /// Integer a <= n < b; a when b equals a (and b < n <= a when b < a).
  static int Range(int a, int b);
  /// Float with both ends included.
  static float Range(float a, float b);
  /// Float in 0..1, both ends included.
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
};

}  // namespace engine
