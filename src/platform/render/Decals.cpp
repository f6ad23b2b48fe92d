#include "platform/render/Decals.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;
constexpr int kMaxLobes = 16;
constexpr int kMaxDrops = 24;

// A small generator of its own: masks are drawn the same on every machine and never
// take from the game's random sequence.
struct MaskRandom {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
};

// Soft coverage of a signed distance (negative inside), over about a pixel and a half.
float Coverage(float distancePixels) { return std::clamp(0.5f - distancePixels / 1.5f, 0.f, 1.f); }

}  // namespace

// --- masks -----------------------------------------------------------------------

const std::vector<uint8_t>& DecalTexture::Mask() const {
  if (!mask_.empty()) return mask_;
  const int n = kResolution;
  const float half = float(n) * 0.5f;
  MaskRandom rng{uint32_t(seed) * 2654435761u + 12345u};
  const int lobeCount = std::clamp(lobes, 0, kMaxLobes);
  const float rough = std::clamp(roughness, 0.f, 0.8f);
  float phase[kMaxLobes], amp[kMaxLobes];
  for (int i = 0; i < lobeCount; ++i) {
    phase[i] = rng.Next() * kTau;
    amp[i] = rng.Next();
  }
  struct Drop {
    float x, y, r;
  } drops[kMaxDrops];
  const int dropCount = std::clamp(droplets, 0, kMaxDrops);
  for (int i = 0; i < dropCount; ++i) {
    float a = rng.Next() * kTau, d = 0.55f + rng.Next() * 0.38f;
    drops[i] = {std::cos(a) * d * half, std::sin(a) * d * half, (0.03f + rng.Next() * 0.06f) * float(n)};
  }
  const float body = half * 0.52f;
  mask_.assign(size_t(n) * size_t(n), 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float px = float(x) + 0.5f - half, py = float(y) + 0.5f - half;
      const float r = std::sqrt(px * px + py * py), angle = std::atan2(py, px);
      // The rim: a disc pushed out and in by a few waves, some sharper than others.
      float wave = 0.f;
      for (int i = 0; i < lobeCount; ++i)
        wave += amp[i] * std::sin(angle * float(i % 5 + 2) + phase[i]) / float(std::max(1, lobeCount / 3));
      float a = Coverage(r - body * (1.f + rough * std::clamp(wave, -1.f, 1.f)));
      for (int i = 0; i < dropCount; ++i) {
        const float dx = px - drops[i].x, dy = py - drops[i].y;
        a = std::max(a, Coverage(std::sqrt(dx * dx + dy * dy) - drops[i].r));
      }
      // Drying blood is darker and thicker at the rim than in the middle of the pool.
      const float rimDarken = 0.75f + 0.25f * std::clamp(r / std::max(body, 1.f), 0.f, 1.f);
      mask_[size_t(y) * size_t(n) + size_t(x)] = uint8_t(std::lround(255.f * a * rimDarken));
    }
  return mask_;
}

const std::vector<uint8_t>& RoundDecalMask() {
  static const std::vector<uint8_t> mask = [] {
    const int n = DecalTexture::kResolution;
    std::vector<uint8_t> m(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float px = float(x) + 0.5f - float(n) * 0.5f, py = float(y) + 0.5f - float(n) * 0.5f;
        m[size_t(y) * size_t(n) + size_t(x)] =
            uint8_t(std::lround(255.f * Coverage(std::sqrt(px * px + py * py) - float(n) * 0.42f)));
      }
    return m;
  }();
  return mask;
}

// --- the pool --------------------------------------------------------------------

DecalPool& DecalPool::Shared() {
  static DecalPool pool;
  return pool;
}

void DecalPool::Reserve(int capacity) {
  if (capacity <= int(slots_.size())) return;
  // Growing keeps the write order: the oldest mark is the one at next_, so the
  // ring is unrolled from there before the new, empty slots are appended.
  std::rotate(slots_.begin(), slots_.begin() + std::ptrdiff_t(next_), slots_.end());
  next_ = slots_.size();
  slots_.resize(size_t(capacity));
  if (next_ >= slots_.size()) next_ = 0;
}

void DecalPool::Reset(int capacity) {
  slots_.assign(size_t(std::max(capacity, 0)), DecalInstance{});
  next_ = 0;
}

void DecalPool::Add(const DecalInstance& decal, float now) {
  if (slots_.empty()) return;
  DecalInstance& slot = slots_[next_];
  slot = decal;
  slot.spawnTime = now;
  slot.used = true;
  next_ = (next_ + 1) % slots_.size();
}

float DecalPool::Fade(const DecalInstance& d, float now) {
  if (!d.used) return 0.f;
  const float age = now - d.spawnTime;
  if (age < 0.f || age >= d.lifetime) return 0.f;
  const float fade = std::clamp(d.fadeTime, 0.f, d.lifetime);
  const float left = d.lifetime - age;
  return fade > 0.f && left < fade ? left / fade : 1.f;
}

int DecalPool::LiveCount(float now) const {
  return int(std::count_if(slots_.begin(), slots_.end(), [now](const DecalInstance& d) { return Fade(d, now) > 0.f; }));
}

// --- the component ---------------------------------------------------------------

Decal::Decal(const Decal& o)
    : Component(o),
      textures(o.textures),
      color(o.color),
      lifetime(o.lifetime),
      fadeTime(o.fadeTime),
      minSize(o.minSize),
      maxSize(o.maxSize),
      randomRotation(o.randomRotation),
      poolCapacity(o.poolCapacity) {
  // Each copy turns and sizes its marks on its own sequence, so pooled copies differ.
  static uint32_t copies = 0;
  rng_ = 0x2545f491u + ++copies * 40503u;
}

uint32_t Decal::NextRandom() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return rng_;
}

void Decal::LateUpdate() {
  if (!pending_) return;
  pending_ = false;
  Stamp();
}

void Decal::Stamp() {
  Transform* t = transform();
  if (!t) return;
  DecalPool& pool = DecalPool::Shared();
  pool.Reserve(std::clamp(poolCapacity, 1, 4096));
  auto unit = [this] { return float(NextRandom() >> 8) / float(1u << 24); };

  const DecalTexture* texture = nullptr;
  if (!textures.empty()) texture = textures[size_t(NextRandom() % uint32_t(textures.size()))];
  if (!texture && !reported_) {
    reported_ = true;
    Log(fmt::format("{}: decal has no texture; its marks are plain round spots", gameObject()->name));
  }

  const Vector3 up = math::Normalized(t->up());
  // Any direction across the up axis serves as the mark's first edge; the random turn does the rest.
  Vector3 across = std::abs(up.y) < 0.99f ? glm::cross(up, Vector3(0, 1, 0)) : glm::cross(up, Vector3(0, 0, 1));
  across = math::Normalized(across);
  if (randomRotation)
    across = math::AngleAxis(unit() * 360.f, up) * across;
  else
    across = math::Normalized(t->right() - up * glm::dot(t->right(), up));
  const Vector3 other = glm::cross(up, across);
  const float lo = std::max(0.01f, minSize), hi = std::max(lo, maxSize);
  const float size = lo + (hi - lo) * unit();
  // A little stretch one way, so no two marks are the same round shape.
  const float stretch = 0.85f + 0.3f * unit();

  DecalInstance d;
  d.position = t->position();
  d.axisU = across * (size * 0.5f * stretch);
  d.axisV = other * (size * 0.5f / stretch);
  d.color = color;
  d.texture = texture;
  d.lifetime = std::max(0.01f, lifetime);
  d.fadeTime = std::clamp(fadeTime, 0.f, d.lifetime);
  pool.Add(d, Time::time);
}

// --- registration ----------------------------------------------------------------

void DecalTexture::Bind() {
  RegisterType<DecalTexture, DataAsset>("DecalTexture")
      .Field("seed", &DecalTexture::seed)
      .Field("lobes", &DecalTexture::lobes, {0, kMaxLobes})
      .Field("droplets", &DecalTexture::droplets, {0, kMaxDrops})
      .Field("roughness", &DecalTexture::roughness, {0, 0.8});
}

void Decal::Bind() {
  RegisterType<Decal, Component>("Decal")
      .Field("textures", &Decal::textures)
      .Field("color", &Decal::color)
      .Field("lifetime", &Decal::lifetime, {0.01, 600})  // seconds
      .Field("fadeTime", &Decal::fadeTime, {0, 600})     // seconds, at most the lifetime
      .Field("minSize", &Decal::minSize, {0.01, 20})     // metres across
      .Field("maxSize", &Decal::maxSize, {0.01, 20})     // metres across
      .Field("randomRotation", &Decal::randomRotation)
      .Field("poolCapacity", &Decal::poolCapacity, {1, 4096})
      .Method("Stamp", &Decal::Stamp);
}

}  // namespace engine
