// Decals: flat marks laid on surfaces (blood on the floor) that live for a while
// and fade out over the last part of their life. They are kept in one shared,
// fixed-size pool: when it is full the oldest mark gives way, and once the pool
// has its size, stamping a decal never touches the heap. The renderer draws all
// live decals in one batched pass after the opaque scene.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Math.h"

namespace engine {

/// The shape a decal is cut from: an alpha mask drawn procedurally from a few
/// numbers, so a handful of assets give distinct splats.
class DecalTexture : public DataAsset {
 public:
  static void Bind();
  static constexpr int kResolution = 64;  ///< pixels a side of every mask

  int seed = 1;             ///< picks the random layout of lobes and drops
  int lobes = 7;            ///< bumps around the rim, 0 to 16
  int droplets = 6;         ///< separate drops thrown around the body, 0 to 24
  float roughness = 0.35f;  ///< how far the rim wanders, 0 (a disc) to 0.8

  /// kResolution² alpha values, rows from the top; drawn on first use.
  const std::vector<uint8_t>& Mask() const;

 private:
  mutable std::vector<uint8_t> mask_;
};

/// A soft round mask: what a decal without a texture is drawn with.
const std::vector<uint8_t>& RoundDecalMask();

/// One mark in the pool. Its quad spans position ± axisU ± axisV.
struct DecalInstance {
  Vector3 position{0};
  Vector3 axisU{0.5f, 0, 0};
  Vector3 axisV{0, 0, 0.5f};
  Color color{1, 1, 1, 1};
  const DecalTexture* texture = nullptr;  ///< null: the round mask
  float spawnTime = 0;                    ///< scaled seconds (Time::time) when stamped
  float lifetime = 10;                    ///< seconds until it is gone
  float fadeTime = 2;                     ///< the last seconds of its life, over which it fades
  bool used = false;
};

class DecalPool {
 public:
  /// The pool every scene stamps into.
  static DecalPool& Shared();

  /// Grows the pool to hold `capacity` marks (it never shrinks while marks may be
  /// live; `Reset` does). Allocates only when it grows.
  void Reserve(int capacity);
  /// Empties the pool and sets its size (a new scene, a test).
  void Reset(int capacity);
  int capacity() const { return int(slots_.size()); }

  /// Stamps a mark; a full pool recycles its oldest. Stamped at `now` (scaled seconds).
  void Add(const DecalInstance& decal, float now);
  /// Opacity factor of a mark at `now`: 1 until the fade starts, down to 0 at the end of
  /// its life; 0 for an unused slot or one stamped "after" now (a clock that restarted).
  static float Fade(const DecalInstance& decal, float now);
  int LiveCount(float now) const;
  /// Every slot, live or not, in no particular order; read `Fade` to know which show.
  const std::vector<DecalInstance>& slots() const { return slots_; }

 private:
  std::vector<DecalInstance> slots_;
  size_t next_ = 0;  ///< the slot written next: always the oldest, as marks go in by time
};

/// Stamps a decal into the shared pool each time it becomes enabled: a pooled
/// effect object carrying one leaves a mark wherever it is spawned. The pool moves
/// an object into place after enabling it, so the mark is left at the end of that
/// frame, where the object then is. It lies in the plane across the object's up
/// axis, turned and sized at random.
class Decal : public Component {
 public:
  static void Bind();

  std::vector<DecalTexture*> textures;  ///< variants, one drawn at random per mark
  Color color{0.4f, 0.02f, 0.03f, 0.9f};
  float lifetime = 12.f;       ///< seconds a mark stays, > 0
  float fadeTime = 3.f;        ///< seconds of fading at the end of its life, 0 to lifetime
  float minSize = 0.6f;        ///< metres across, > 0
  float maxSize = 1.2f;        ///< metres across, at least minSize
  bool randomRotation = true;  ///< turn each mark at random about the up axis
  int poolCapacity = 200;      ///< marks the shared pool keeps at least, 1 to 4096

  Decal() = default;
  Decal(const Decal& o);

  /// Leaves one mark now, at the object's place.
  void Stamp();

  void OnEnable() override { pending_ = true; }
  void LateUpdate() override;

 private:
  uint32_t NextRandom();
  uint32_t rng_ = 0x2545f491u;
  bool reported_ = false;
  bool pending_ = false;
};

}  // namespace engine
